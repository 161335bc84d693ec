// Root of a UI tree and how it reaches the screen.
//
// ScreenSpaceOverlay: laid out on a 720 x 1280 reference screen and scaled to
// Screen::width x height by "match width or height" (the log-space blend of
// the two ratios, matchWidthOrHeight 0 = width, 1 = height, default 0.5), or
// with screenMatchMode Expand by the smaller ratio of the safe area (the
// screen less its safe insets) to the reference, so the whole reference
// screen fits inside the safe area at any shape and the canvas only grows
// beyond it; the canvas rect is the screen in reference units. Drawn after the world, in
// ascending sortingOrder (equal orders: the order the canvases were enabled).
// Once a frame the canvas puts its transform at the screen centre with the
// scale factor, so a UI object's world position is its screen position in
// pixels (for elements anchored at their parent's pivot). Drawing and hit
// testing do not read that transform.
//
// WorldSpace: the canvas rect (sizeDelta, pivot) is in canvas units placed by
// the transform's world position and lossy scale. It always faces the camera
// (its own rotation is ignored): corners are projected through Camera::main()
// along the camera's right and up axes, so panels follow the map and stay
// readable. Not drawn or hit while there is no main camera or the camera's
// cullingMask excludes the canvas object's layer. Drawn below every
// screen-space canvas.
//
// Only root canvases (no Canvas above them) sort; a nested Canvas is drawn
// with its root like any other element.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/UiComponent.h"

namespace engine {

enum class RenderMode { ScreenSpaceOverlay, WorldSpace };
enum class ScreenMatchMode { MatchWidthOrHeight, Expand };

class Canvas : public UiComponent {
    AR_COMPONENT(Canvas)
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    Vector2 referenceResolution{720.0f, 1280.0f};
    float matchWidthOrHeight = 0.5f;
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;

    UiKind uiKind() const override { return UiKind::Canvas; }

    // Screen pixels per reference unit (screen space); 1 for world space.
    float ScaleFactor() const;
    bool isRootCanvas() const;
    // Whether the canvas can be drawn and hit now (active, enabled, and for
    // world space: a main camera that draws its layer).
    bool IsVisibleNow() const;
    // Enabled canvases in the order they were enabled.
    static const std::vector<Canvas*>& allCanvases();
    // Seats a screen-space root canvas's transform at the screen centre, scaled.
    void SyncScreenTransform();

    // "renderMode" ("ScreenSpaceOverlay" | "WorldSpace"), "sortingOrder",
    // "referenceResolution" [w, h], "matchWidthOrHeight", "screenMatchMode"
    // ("MatchWidthOrHeight" | "Expand").
    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Whether it is a root, as of a hierarchy version (a copied canvas is
    // attached with a new version before it is asked, as any tree is).
    mutable std::uint64_t rootVersion_ = 0;
    mutable bool root_ = false;
};

}  // namespace engine
