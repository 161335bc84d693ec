// Whole-subtree controls: alpha multiplies the alpha of everything drawn
// below (nested groups multiply), interactable = false makes the buttons
// below refuse clicks, blocksRaycasts = false lets the pointer pass through
// the subtree to whatever lies beneath.
#pragma once
#include "platform/math/Mathf.h"
#include "platform/ui/UiComponent.h"

namespace engine {

class CanvasGroup : public UiComponent {
    AR_COMPONENT(CanvasGroup)
public:
    bool interactable = true;
    bool blocksRaycasts = true;

    UiKind uiKind() const override { return UiKind::CanvasGroup; }

    float alpha() const { return alpha_; }
    void SetAlpha(float a) { alpha_ = Mathf::Clamp01(a); }

    // "alpha", "interactable", "blocksRaycasts".
    void LoadFields(const nlohmann::json& j) override;

private:
    float alpha_ = 1.0f;
};

}  // namespace engine
