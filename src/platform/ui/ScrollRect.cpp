/*
 * Scrolls by rewriting the content's anchored position. Dragging, the wheel, inertia and the
 * normalized position all end in ClampContent(), which measures the overshoot in screen pixels and
 * converts it to content units. During a drag, Drag() places the content while UpdateMotion()
 * samples its speed, which then drives the glide after EndDrag(). Content and viewport are looked
 * up on demand and remembered.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/json/JsonFields.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

namespace {
// Never destroyed: at exit the scene is torn down after the other statics,
// and its components still leave the registry as they are disabled.
std::vector<ScrollRect*>& Registry() {
    static auto* list = new std::vector<ScrollRect*>();
    return *list;
}

// Offset along one axis that brings [cMin, cMax] back over [vMin, vMax]; a
// content shorter than the view is first grown to the view's size around its pivot.
float AxisOffset(float cMin, float cMax, float vMin, float vMax, float pivot) {
    // Growing around the pivot makes both offsets below equal, which settles short content on its
    // pivot's side. View 0..100, content 70..110, pivot 1: diff is 60, the content becomes 10..110
    // and the result is -10, so its top meets 100.
    const float diff = (vMax - vMin) - (cMax - cMin);
    if (diff > 0.0f) {
        cMin -= diff * pivot;
        cMax += diff * (1.0f - pivot);
    }
    // A negative minOffset is a gap at the low end, a positive maxOffset one at the high end. View
    // 0..100 with content 20..220 gives -20. The tolerance keeps rounding noise from counting as
    // an overshoot, which would stop the glide.
    const float minOffset = vMin - cMin, maxOffset = vMax - cMax;
    if (minOffset < -0.001f) return minOffset;
    if (maxOffset > 0.001f) return maxOffset;
    return 0.0f;
}
}  // namespace

// Copies settings and paths only. References, explicit flags, drag state and velocity start fresh,
// so a copy looks up its own children instead of sharing the source's content. A new setting has
// to be added here too.
ScrollRect::ScrollRect(const ScrollRect& o)
    : UiComponent(o),
      horizontal(o.horizontal),
      vertical(o.vertical),
      inertia(o.inertia),
      decelerationRate(o.decelerationRate),
      scrollSensitivity(o.scrollSensitivity),
      contentPath_(o.contentPath_),
      viewportPath_(o.viewportPath_) {}

const std::vector<ScrollRect*>& ScrollRect::allScrollRects() { return Registry(); }

void ScrollRect::OnEnable() {
    auto& r = Registry();
    // Enabling twice must not list the object twice.
    if (std::find(r.begin(), r.end(), this) == r.end()) r.push_back(this);
}

void ScrollRect::OnDisable() {
    auto& r = Registry();
    r.erase(std::remove(r.begin(), r.end(), this), r.end());
    // Ends the drag and glide, so neither resumes on the next enable.
    dragging_ = false;
    velocity = {};
}

// An empty reference is looked up again on each call, so a child that appears later is still
// found. SetViewport() turns the lookup off, even when given null.
RectTransform* ScrollRect::viewport() const {
    if (!viewportExplicit_ && !viewport_ && gameObject()) {
        const GameObject* go = viewportPath_.empty() ? gameObject() : gameObject()->Find(viewportPath_);
        viewport_ = Ref<RectTransform>(go ? go->GetComponent<RectTransform>() : nullptr);
    }
    return viewport_.Get();
}

RectTransform* ScrollRect::content() const {
    if (!contentExplicit_ && !content_ && gameObject()) {
        RectTransform* found = nullptr;
        if (!contentPath_.empty()) {
            if (const GameObject* go = gameObject()->Find(contentPath_)) found = go->GetComponent<RectTransform>();
        } else if (const RectTransform* vp = viewport()) {
            // Without a path, the first viewport child that has a RectTransform wins, so sibling
            // order matters.
            for (auto& ch : vp->gameObject()->children())
                if ((found = ch->GetComponent<RectTransform>())) break;
        }
        content_ = Ref<RectTransform>(found);
    }
    return content_.Get();
}

void ScrollRect::SetContent(RectTransform* rt) {
    content_ = Ref<RectTransform>(rt);
    contentExplicit_ = true;
}

void ScrollRect::SetViewport(RectTransform* rt) {
    viewport_ = Ref<RectTransform>(rt);
    viewportExplicit_ = true;
}

// Uses the parent's scale because anchored positions are in the parent's units; the content's own
// scale plays no part. The lower bound keeps callers from dividing by zero.
Vector2 ScrollRect::PixelsPerUnit() const {
    const RectTransform* c = content();
    const GameObject* parent = c ? c->gameObject()->parentObject() : nullptr;
    const UiSpace ps = parent ? ui::ComputeSpace(*parent) : ui::ScreenSpace();
    return {std::max(1e-6f, ps.toScreen.ScaleX()), std::max(1e-6f, ps.toScreen.ScaleY())};
}

Vector2 ScrollRect::ClampOffsetPixels() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    if (!c || !v) return {};
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    Vector2 off;
    if (horizontal) off.x = AxisOffset(cr.x, cr.xMax(), vr.x, vr.xMax(), c->pivot.x);
    if (vertical) off.y = AxisOffset(cr.y, cr.yMax(), vr.y, vr.yMax(), c->pivot.y);
    return off;
}

void ScrollRect::ClampContent() {
    RectTransform* c = content();
    if (!c) return;
    const Vector2 off = ClampOffsetPixels();
    if (off.x == 0.0f && off.y == 0.0f) return;
    const Vector2 ppu = PixelsPerUnit();
    // An offset of 30 pixels at 2 pixels per unit moves the content 15 units. Only the axis that
    // hit an edge loses its speed.
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2{off.x / ppu.x, off.y / ppu.y});
    if (off.x != 0.0f) velocity.x = 0.0f;
    if (off.y != 0.0f) velocity.y = 0.0f;
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* c = content();
    if (!c) return;
    // Disabled axes are dropped before the move, since clamping ignores them and would not pull
    // the content back.
    if (!horizontal) delta.x = 0.0f;
    if (!vertical) delta.y = 0.0f;
    c->SetAnchoredPosition(c->anchoredPosition() + delta);
    ClampContent();
}

float ScrollRect::verticalNormalizedPosition() const {
    const RectTransform* c = content();
    const RectTransform* v = viewport();
    if (!c || !v) return 0.0f;
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    // Content that fits has no scroll range to divide by, so the answer is just one end or the
    // other.
    if (cr.height <= vr.height) return vr.y > cr.y ? 1.0f : 0.0f;
    return (vr.y - cr.y) / (cr.height - vr.height);
}

void ScrollRect::SetVerticalNormalizedPosition(float value) {
    RectTransform* c = content();
    const RectTransform* v = viewport();
    if (!c || !v) return;
    const Rect cr = c->GetScreenRect(), vr = v->GetScreenRect();
    // Inverts the getter: with the view's bottom at 0, heights 200 and 100 and value 0.5, the
    // content's bottom goes to -50.
    const float wantMin = vr.y - std::clamp(value, 0.0f, 1.0f) * (cr.height - vr.height);
    const float dy = (wantMin - cr.y) / PixelsPerUnit().y;
    c->SetAnchoredPosition(c->anchoredPosition() + Vector2{0.0f, dy});
    velocity = {};
    ClampContent();
}

void ScrollRect::BeginDrag(Vector2 screen) {
    RectTransform* c = content();
    if (!c) return;
    dragging_ = true;
    velocity = {};
    dragStartScreen_ = screen;
    dragStartPos_ = c->anchoredPosition();
    lastPos_ = dragStartPos_;
}

void ScrollRect::Drag(Vector2 screen) {
    RectTransform* c = content();
    if (!dragging_ || !c) return;
    const Vector2 ppu = PixelsPerUnit();
    const Vector2 d = screen - dragStartScreen_;
    // Starting from the grab position rather than the last event keeps clamped movement from
    // adding up, so the content realigns with the pointer when it returns from beyond an edge.
    Vector2 pos = dragStartPos_;
    if (horizontal) pos.x += d.x / ppu.x;
    if (vertical) pos.y += d.y / ppu.y;
    c->SetAnchoredPosition(pos);
    ClampContent();
}

void ScrollRect::EndDrag() {
    dragging_ = false;
    if (!inertia) velocity = {};
}

void ScrollRect::Scroll(float steps) {
    // The wheel drives one axis, vertical first, and cancels any glide.
    Vector2 delta;
    // Wheel away from the user shows what lies above: the content moves down.
    if (vertical)
        delta.y = -steps * scrollSensitivity;
    else if (horizontal)
        delta.x = -steps * scrollSensitivity;
    velocity = {};
    ScrollBy(delta);
}

void ScrollRect::UpdateMotion(float dt) {
    RectTransform* c = content();
    if (!c) return;
    if (dragging_) {
        if (dt > 0.0f) {
            const Vector2 pos = c->anchoredPosition();
            const Vector2 now = (pos - lastPos_) / dt;
            // Blends towards the measured speed, a fifth of the way at dt = 0.02; the cap prevents
            // overshoot on long frames. Holding still fades the speed, so a release after a pause
            // barely glides.
            const float k = std::min(1.0f, dt * 10.0f);
            velocity = velocity + (now - velocity) * k;
            lastPos_ = pos;
        }
        return;
    }
    if (inertia && dt > 0.0f && (velocity.x != 0.0f || velocity.y != 0.0f)) {
        // The power makes slowing independent of frame rate: at 0.135, half a second keeps about
        // 0.37 of the speed. Below 1 unit per second it stops.
        velocity *= std::pow(decelerationRate, dt);
        if (std::fabs(velocity.x) < 1.0f) velocity.x = 0.0f;
        if (std::fabs(velocity.y) < 1.0f) velocity.y = 0.0f;
        Vector2 step = velocity * dt;
        if (!horizontal) step.x = 0.0f;
        if (!vertical) step.y = 0.0f;
        c->SetAnchoredPosition(c->anchoredPosition() + step);
    }
    // Runs at rest as well, so a resized content or viewport is corrected.
    ClampContent();
}

void ScrollRect::LoadFields(const nlohmann::json& j) {
    contentPath_ = jsonf::String(j, "content", contentPath_);
    viewportPath_ = jsonf::String(j, "viewport", viewportPath_);
    horizontal = jsonf::Bool(j, "horizontal", horizontal);
    vertical = jsonf::Bool(j, "vertical", vertical);
    inertia = jsonf::Bool(j, "inertia", inertia);
    decelerationRate = jsonf::Float(j, "decelerationRate", decelerationRate);
    scrollSensitivity = jsonf::Float(j, "scrollSensitivity", scrollSensitivity);
    // References found through the old paths are dropped, so the next lookup uses the new ones.
    content_.Reset();
    viewport_.Reset();
}

}  // namespace engine
