// A rectangle drawn flat or with a sprite. Filled images show only part of
// the rect (progress bars, radial timers); flat panels and buttons can have
// rounded corners and an outline without any texture.
#pragma once
#include "platform/ui/Graphic.h"

namespace engine {

struct Sprite;

class Image : public Graphic {
    AR_COMPONENT(Image)
public:
    enum class ImageType { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    const Sprite* sprite = nullptr;
    ImageType type = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom,
    // 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1.0f;  // 0..1
    bool fillClockwise = true;  // Radial360
    // Shrinks the drawn rect to the sprite's aspect, keeping the pivot in place.
    bool preserveAspect = false;
    float cornerRadius = 0.0f;  // in the rect's units (reference pixels on screen)
    Color outlineColor = Color::Black();
    float outlineWidth = 0.0f;  // 0: no outline; drawn inside the rect edge

    Type graphicType() const override { return Type::Image; }

    // "color", "raycastTarget", "sprite" (a resource path), "imageType"
    // ("Simple" | "Filled"), "fillMethod" ("Horizontal" | "Vertical" |
    // "Radial360"), "fillOrigin", "fillAmount", "fillClockwise",
    // "preserveAspect", "cornerRadius", "outlineColor", "outlineWidth".
    // A sprite that cannot be loaded throws (after the other fields are read).
    void LoadFields(const nlohmann::json& j) override;
};

}  // namespace engine
