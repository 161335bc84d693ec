// Rectangle layout of a UI element inside its parent's rectangle: anchors,
// pivot, anchored position and size delta, with the usual game-engine
// meaning. The anchored position IS the Transform's localPosition (x, y), so
// position tweens move UI elements; localScale scales the drawn rect around
// the pivot and a local rotation (z) turns it about the pivot.
//
// Rects are in the parent's units: reference pixels on screen-space canvases,
// canvas units on world-space ones. A parent without a RectTransform counts
// as a plain container that passes its own parent's rect through.
#pragma once
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/UiComponent.h"
#include "platform/ui/UiGeometry.h"

namespace engine {

class Canvas;

class RectTransform : public UiComponent {
    AR_COMPONENT(RectTransform)
public:
    enum class Axis { Horizontal, Vertical };

    Vector2 anchorMin{0.5f, 0.5f};  // 0..1 of the parent rect
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};      // 0..1 of this rect
    Vector2 sizeDelta{100.0f, 100.0f};
    // Lays the element out in its parent's rect less the screen's safe
    // insets (Screen::safeInsets), for a window's content under a notch.
    bool safeArea = false;

    UiKind uiKind() const override { return UiKind::RectTransform; }

    // Offset of the pivot from the anchor reference point (= transform localPosition x, y).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Local rect around the pivot, in the parent's units (before this object's scale).
    Rect rect() const;
    // The size of rect().
    Vector2 size() const;
    // Axis-aligned bounds of the drawn rect in screen pixels (origin bottom-left).
    // World-space canvases: the corners projected through Camera::main().
    Rect GetScreenRect() const;
    // The drawn corners in screen pixels, counter-clockwise from the local bottom-left.
    void GetScreenCorners(Vector2 (&out)[4]) const;
    // Screen pixel -> local point (pivot at 0); false when the element is squashed flat.
    bool ScreenPointToLocal(Vector2 screen, Vector2& local) const;
    bool ContainsScreenPoint(Vector2 screen) const;
    // Local -> screen map and rect of this element now.
    UiSpace ComputeSpace() const;

    // Makes the rect `size` long on the axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Lower-left / upper-right corner relative to the lower-left / upper-right anchor.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The root canvas above (or on) this object; nullptr outside any canvas.
    Canvas* canvas() const;

    // "anchorMin", "anchorMax", "pivot", "anchoredPosition" (written into the
    // transform's local position), "sizeDelta", then "offsetMin"/"offsetMax";
    // "safeArea" (bool).
    void LoadFields(const nlohmann::json& j) override;
};

}  // namespace engine
