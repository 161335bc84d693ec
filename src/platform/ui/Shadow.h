// Draws the graphic on the same object (Text or Image) a second time behind
// itself, offset and in another colour.
#pragma once
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiComponent.h"

namespace engine {

class Shadow : public UiComponent {
    AR_COMPONENT(Shadow)
public:
    Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
    Vector2 effectDistance{1.0f, -1.0f};  // in the graphic's local units
    bool useGraphicAlpha = true;          // the shadow fades with the graphic

    UiKind uiKind() const override { return UiKind::Shadow; }

    // "effectColor", "effectDistance", "useGraphicAlpha".
    void LoadFields(const nlohmann::json& j) override;
};

}  // namespace engine
