/*
 * Turns pointer input into clicks, drags and scrolling through one shared State. Process() feeds
 * the press or move first, then the release, then the wheel. PointerDown records the button and
 * scroll view under the pointer, PointerMove hands the press to the scroll view or tracks whether
 * the pointer is still on the button, and PointerUp decides on the click and clears the state.
 * Targets come from HitTest, which walks the canvases in drawing order and keeps the last hit.
 */
#include "platform/ui/EventSystem.h"

#include <vector>

#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/time/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiWalker.h"

namespace engine {

namespace {

// A press lasts across frames, in which its button or scroll view may be destroyed, so both are
// held as Ref and looked up again with Get() at each step.
struct State {
    bool pressActive = false;
    Vector2 pressPos;
    Ref<Button> pressed;   // cleared when a drag takes the press over
    bool pressInside = false;
    Ref<ScrollRect> dragTarget;
    bool dragging = false;
    // IsPointerOverUI() cache.
    bool overValid = false;
    int64_t overFrame = -1;
    Vector2 overPos;
    bool over = false;
    std::vector<Canvas*> canvases;
};

State& S() {
    static State s;
    return s;
}

std::function<void(Button&)>& ClickObserver() {
    static std::function<void(Button&)> observer;
    return observer;
}

struct HitVisitor {
    Vector2 point;
    GameObject* hit = nullptr;

    bool Enter(GameObject& go, const ui::NodeParts& p, const ui::NodeState& s, const ui::NodeState&) {
        // Clips and blocked groups hold for the whole subtree.
        if (!s.blocksRaycasts) return false;
        if (s.clipOn && !s.clip.Contains(point)) return false;
        if (p.graphic && p.graphic->raycastTarget) {
            // The point is taken back into the element's own space and tested against its plain
            // rect. A transform without an inverse, such as one scaled to zero, cannot be hit.
            Affine2D inv;
            if (s.space.toScreen.Inverse(inv) && s.space.rect.Contains(inv.Apply(point))) hit = &go;
        }
        return true;
    }
    void Exit(GameObject&, const ui::NodeParts&, const ui::NodeState&, const ui::NodeState&) {}
};

ScrollRect* ScrollRectOf(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->parentObject())
        if (ScrollRect* s = g->GetComponent<ScrollRect>(); s && s->IsActiveAndEnabled()) return s;
    return nullptr;
}

// Gives up the click but leaves pressActive set, so that a drag can go on. The state is cleared
// before RefreshVisual, so IsPressing() is already false when the button picks its colour.
void CancelPress() {
    State& s = S();
    Button* b = s.pressed.Get();
    s.pressed.Reset();
    s.pressInside = false;
    if (b) b->RefreshVisual();
}

// Two groups at 0.5 give 0.25, and one at 0 hides everything beneath it. Disabled groups are
// skipped.
float GroupAlpha(const GameObject& go) {
    float a = 1.0f;
    for (const GameObject* g = &go; g; g = g->parentObject())
        if (const CanvasGroup* cg = g->GetComponent<CanvasGroup>(); cg && cg->enabled()) a *= cg->alpha();
    return a;
}

}  // namespace

GameObject* EventSystem::HitTest(Vector2 screenPos) {
    State& s = S();
    size_t firstScreen = 0;
    ui::CollectRootCanvases(s.canvases, firstScreen);
    HitVisitor v{screenPos};
    // Painter's order: the last hit is the one drawn on top.
    for (Canvas* c : s.canvases) ui::WalkCanvas(*c, *c->gameObject(), v);
    return v.hit;
}

bool EventSystem::IsPointerOverUI() {
    State& s = S();
    const Vector2 pos = Input::mousePosition().xy();
    // A click or a scroll can change what lies under a resting pointer, so the dispatch clears
    // overValid as well; frame and position alone would keep a stale answer.
    if (!s.overValid || s.overFrame != Time::frameCount || !(s.overPos == pos)) {
        s.over = HitTest(pos) != nullptr;
        s.overValid = true;
        s.overFrame = Time::frameCount;
        s.overPos = pos;
    }
    return s.over;
}

// Interactability is not asked here: a non-interactable button still takes the press instead of
// passing it to a button further up.
Button* EventSystem::ButtonOf(GameObject* hit) {
    for (GameObject* g = hit; g; g = g->parentObject())
        if (Button* b = g->GetComponent<Button>(); b && b->IsActiveAndEnabled()) return b;
    return nullptr;
}

bool EventSystem::IsPressing(const Button* button) {
    const State& s = S();
    return button && s.pressActive && s.pressInside && s.pressed.Get() == button;
}

bool EventSystem::IsDragging() { return S().dragging; }

void EventSystem::Process() {
    S().overValid = false;
    const Vector2 pos = Input::mousePosition().xy();
    if (Input::GetMouseButtonDown(0))
        PointerDown(pos);
    else if (Input::GetMouseButton(0))
        PointerMove(pos);
    if (Input::GetMouseButtonUp(0)) PointerUp(pos);
    if (const float wheel = Input::GetAxis("Mouse ScrollWheel"); wheel != 0.0f) Wheel(pos, wheel);
}

void EventSystem::PointerDown(Vector2 pos) {
    State& s = S();
    if (s.pressActive) {  // the release went missing: drop the old press
        if (ScrollRect* d = s.dragTarget.Get(); d && s.dragging) d->EndDrag();
        CancelPress();
    }
    GameObject* hit = HitTest(pos);
    s.pressActive = true;
    s.pressPos = pos;
    s.pressed = Ref<Button>(ButtonOf(hit));
    s.pressInside = s.pressed.IsAlive();
    s.dragTarget = Ref<ScrollRect>(ScrollRectOf(hit));
    s.dragging = false;
    s.overValid = false;
    if (Button* b = s.pressed.Get()) b->RefreshVisual();
}

void EventSystem::PointerMove(Vector2 pos) {
    State& s = S();
    if (!s.pressActive) return;
    if (!s.dragging) {
        ScrollRect* target = s.dragTarget.Get();
        // With the default threshold of 10, a press at (100, 100) moved to (106, 108) has
        // travelled exactly 10 pixels and starts the drag. BeginDrag gets the press position and
        // Drag the current one in the same call, so the scroll view is also told of the distance
        // covered before the threshold.
        if (target && Vector2::Distance(pos, s.pressPos) >= dragThreshold) {
            // Scrolling takes the press over: no click at the release.
            s.dragging = true;
            CancelPress();
            target->BeginDrag(s.pressPos);
        }
    }
    if (s.dragging) {
        if (ScrollRect* target = s.dragTarget.Get()) target->Drag(pos);
        return;
    }
    if (Button* b = s.pressed.Get()) {
        const bool inside = ButtonOf(HitTest(pos)) == b;
        if (inside != s.pressInside) {
            s.pressInside = inside;
            b->RefreshVisual();
        }
    }
}

void EventSystem::PointerUp(Vector2 pos) {
    State& s = S();
    if (!s.pressActive) return;
    if (s.dragging) {
        if (ScrollRect* target = s.dragTarget.Get()) {
            target->Drag(pos);
            target->EndDrag();
        }
    }
    Button* b = s.pressed.Get();
    // Hit-tested again rather than read from pressInside, because no PointerMove need have run for
    // the release position. A button that stops being interactable during the press does not
    // click.
    const bool click = b && !s.dragging && ButtonOf(HitTest(pos)) == b && b->IsInteractable();
    // Everything is cleared before the observer and the listeners run, so a press they start
    // themselves, for instance through Tap, is not wiped afterwards.
    s.pressActive = false;
    s.pressed.Reset();
    s.pressInside = false;
    s.dragTarget.Reset();
    s.dragging = false;
    s.overValid = false;
    if (b) b->RefreshVisual();
    if (!click) return;
    if (const auto& observer = ClickObserver()) observer(*b);
    b->Click();
}

void EventSystem::SetClickObserver(std::function<void(Button&)> observer) { ClickObserver() = std::move(observer); }

void EventSystem::Wheel(Vector2 pos, float steps) {
    if (ScrollRect* sr = ScrollRectOf(HitTest(pos))) sr->Scroll(steps);
    S().overValid = false;
}

bool EventSystem::IsOnScreen(const RectTransform& rt) {
    const GameObject* go = rt.gameObject();
    if (!go || !go->activeInHierarchy() || go->IsDestroyPending()) return false;
    const Canvas* canvas = rt.canvas();
    if (!canvas || !canvas->IsVisibleNow()) return false;
    if (GroupAlpha(*go) <= 0.0f) return false;
    Rect r = rt.GetScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return false;
    r = Intersect(r, {0.0f, 0.0f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)});
    // Clipping viewports and masks above cut it down too.
    for (const GameObject* g = go->parentObject(); g; g = g->parentObject()) {
        const RectTransform* clipper = nullptr;
        if (const RectMask2D* m = g->GetComponent<RectMask2D>(); m && m->enabled()) clipper = g->GetComponent<RectTransform>();
        // A scroll view cuts only what lies below its viewport; the viewport itself and objects
        // beside it, such as a scrollbar, keep their full rect here.
        if (const ScrollRect* sr = g->GetComponent<ScrollRect>(); sr && sr->enabled())
            if (const RectTransform* vp = sr->viewport(); vp && go->transform().IsChildOf(&vp->transform()) && vp->gameObject() != go)
                r = Intersect(r, vp->GetScreenRect());
        if (clipper) r = Intersect(r, clipper->GetScreenRect());
    }
    return r.width > 0.0f && r.height > 0.0f;
}

// Only the centre is hit-tested, so a button covered there is not clickable even if its edges
// show.
bool EventSystem::IsClickable(Button& button) {
    if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
    const RectTransform* rt = button.gameObject()->GetComponent<RectTransform>();
    if (!rt || !IsOnScreen(*rt)) return false;
    const UiSpace sp = rt->ComputeSpace();
    return ButtonOf(HitTest(sp.toScreen.Apply(sp.rect.center()))) == &button;
}

// No move comes between press and release, so even over a scroll view this does not become a drag.
// A press still open is dropped by PointerDown.
void EventSystem::Tap(Button& button) {
    const RectTransform* rt = button.gameObject() ? button.gameObject()->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    const UiSpace sp = rt->ComputeSpace();
    const Vector2 c = sp.toScreen.Apply(sp.rect.center());
    PointerDown(c);
    PointerUp(c);
}

// Only forgets the press and the drag: EndDrag is not called and the button's colour is not
// refreshed.
void EventSystem::Reset() {
    State& s = S();
    s.pressActive = false;
    s.pressed.Reset();
    s.pressInside = false;
    s.dragTarget.Reset();
    s.dragging = false;
    s.overValid = false;
    s.canvases.clear();
}

}  // namespace engine
