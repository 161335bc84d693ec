// A run of text drawn in its rect. Shaping and measuring are the backend's
// business; preferredWidth() is an estimate for layout code.
#pragma once
#include <string>
#include <string_view>

#include "platform/render/DrawList.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Text : public Graphic {
    AR_COMPONENT(Text)
public:
    std::string text;
    float fontSize = 14.0f;  // in the rect's units (reference pixels on screen)
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool bold = false;

    Type graphicType() const override { return Type::Text; }

    // Shows `value`; the same text again leaves everything as it is (no copy,
    // no allocation), and a new one reuses the text's storage where it fits.
    void SetText(std::string_view value) {
        if (text != value) text.assign(value);
    }

    // About 0.55 font sizes per character (UTF-8 code points) of the longest line.
    float preferredWidth() const;
    // 1.2 font sizes per line.
    float preferredHeight() const;

    // "color", "raycastTarget", "text", "fontSize", "alignment" (a TextAnchor
    // name such as "MiddleCenter", or 0..8), "bold" (or "fontStyle": "Bold").
    void LoadFields(const nlohmann::json& j) override;
};

}  // namespace engine
