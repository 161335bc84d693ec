// A scroll view: a viewport that clips, and a content rect inside it that
// the pointer drags and the mouse wheel moves, always kept inside the
// viewport (content smaller than the viewport sits at its pivot's side, the
// top for a top-pivoted list). After a drag the content glides on and slows
// down (inertia). Vertical by default.
//
// "viewport" and "content" are child paths from this object; without them
// the viewport is this object and the content its first child with a
// RectTransform.
#pragma once
#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/scene/Object.h"
#include "platform/ui/UiComponent.h"

namespace engine {

class RectTransform;

class ScrollRect : public UiComponent {
    AR_COMPONENT(ScrollRect)
public:
    bool horizontal = false;
    bool vertical = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // velocity kept after one second
    float scrollSensitivity = 40.0f;  // content units per wheel step
    Vector2 velocity;                 // content units per second

    ScrollRect() = default;
    ScrollRect(const ScrollRect& o);

    UiKind uiKind() const override { return UiKind::ScrollRect; }

    RectTransform* content() const;
    RectTransform* viewport() const;
    void SetContent(RectTransform* rt);
    void SetViewport(RectTransform* rt);

    // 1 at the top, 0 at the bottom.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float v);
    // Moves the content by `delta` content units (then keeps it inside).
    void ScrollBy(Vector2 delta);
    // Pulls the content back inside the viewport.
    void ClampContent();
    bool isDragging() const { return dragging_; }

    // Pointer events from the event system (screen pixels).
    void BeginDrag(Vector2 screen);
    void Drag(Vector2 screen);
    void EndDrag();
    void Scroll(float wheelSteps);
    // Inertia and clamping, once a frame (the UI module calls it).
    void UpdateMotion(float dt);

    static const std::vector<ScrollRect*>& allScrollRects();

    // "content", "viewport" (child paths), "horizontal", "vertical", "inertia",
    // "decelerationRate", "scrollSensitivity".
    void LoadFields(const nlohmann::json& j) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Pixel offset that brings the content back inside the viewport.
    Vector2 ClampOffsetPixels() const;
    // Screen pixels per content unit along x and y.
    Vector2 PixelsPerUnit() const;

    std::string contentPath_;
    std::string viewportPath_;
    mutable Ref<RectTransform> content_;
    mutable Ref<RectTransform> viewport_;
    bool contentExplicit_ = false;
    bool viewportExplicit_ = false;
    bool dragging_ = false;
    Vector2 dragStartScreen_;
    Vector2 dragStartPos_;
    Vector2 lastPos_;
};

}  // namespace engine
