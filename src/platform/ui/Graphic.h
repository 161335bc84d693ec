// Something a canvas draws (Image, Text): a colour, whether it catches the
// pointer, and two multipliers kept apart from `color` so that game code owns
// the colour: the tint of a Button's colour transition and the alpha an
// Animator's alpha track drives.
#pragma once
#include "platform/math/Color.h"
#include "platform/render/AlphaTarget.h"
#include "platform/ui/UiComponent.h"

namespace engine {

class Graphic : public UiComponent, public IAlphaTarget {
public:
    enum class Type { Image, Text };

    Color color = Color::White();
    // Hit by the pointer (alpha does not matter: a clear image still catches taps).
    bool raycastTarget = true;

    UiKind uiKind() const override { return UiKind::Graphic; }
    virtual Type graphicType() const = 0;

    const Color& tint() const { return tint_; }
    void SetTint(const Color& c) { tint_ = c; }
    void OnAnimatorAlpha(float a) override { animatorAlpha_ = a; }
    float animatorAlpha() const { return animatorAlpha_; }
    // color x tint, with the animator's alpha; CanvasGroup alpha comes on top when drawn.
    Color EffectiveColor() const {
        Color c = color * tint_;
        c.a *= animatorAlpha_;
        return c;
    }

protected:
    // "color", "raycastTarget".
    void LoadGraphicFields(const nlohmann::json& j);

private:
    Color tint_ = Color::White();
    float animatorAlpha_ = 1.0f;
};

}  // namespace engine
