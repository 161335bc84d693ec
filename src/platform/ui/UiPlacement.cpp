/*
 * Works out an element's UiSpace: a rect in local units and the affine map from those units to
 * screen pixels. CanvasRootSpace or ScreenSpace starts the chain, and ChildSpace is applied once
 * per level below, reading nothing of the ancestors but the parent's result. ComputeSpace does
 * this for a single object by climbing to the top and working back down. Nothing is cached, so
 * results follow the current transforms, camera and screen size.
 */
#include "platform/ui/UiPlacement.h"

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

namespace {
constexpr int kMaxDepth = 64;

// The local TRS of a UI element as a 2-D map: rotation and scale are
// projected onto the screen plane, so turning about z rotates the rect and
// turning about x or y foreshortens it.
Affine2D LocalMap(Vector2 pos, const Transform& tr) {
    const Vector3& s = tr.localScale();
    const Quaternion& q = tr.localRotation();
    Affine2D m;
    // The shortcut gives the same axes without rotating two vectors. Otherwise dropping z does the
    // foreshortening: 60 degrees about y halves the x axis.
    if (q == Quaternion::Identity()) {
        m.ax = {s.x, 0.0f};
        m.ay = {0.0f, s.y};
    } else {
        m.ax = (q * Vector3{s.x, 0.0f, 0.0f}).xy();
        m.ay = (q * Vector3{0.0f, s.y, 0.0f}).xy();
    }
    m.t = pos;
    return m;
}
}  // namespace

UiSpace ScreenSpace() {
    UiSpace s;
    s.rect = {0.0f, 0.0f, static_cast<float>(Screen::width), static_cast<float>(Screen::height)};
    return s;
}

bool CanvasRootSpace(const Canvas& canvas, UiSpace& out) {
    if (canvas.renderMode == RenderMode::ScreenSpaceOverlay) {
        const float k = canvas.ScaleFactor();
        const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
        // The origin is the screen centre. At 1920 x 1080 with k = 2 the rect is 960 x 540 units
        // starting at (-480, -270), and its corner maps back to pixel (0, 0).
        out.toScreen = {{k, 0.0f}, {0.0f, k}, {w * 0.5f, h * 0.5f}};
        out.rect = {-w * 0.5f / k, -h * 0.5f / k, w / k, h / k};
        return true;
    }
    const GameObject* go = canvas.gameObject();
    const RectTransform* rt = go->GetComponent<RectTransform>();
    const Vector2 size = rt ? rt->sizeDelta : Vector2{};
    const Vector2 pivot = rt ? rt->pivot : Vector2{0.5f, 0.5f};
    out.rect = {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
    const Transform& tr = go->transform();
    const Vector3 pos = tr.position();
    const Vector3 scale = tr.lossyScale();
    const Camera* cam = Camera::main();
    if (!cam) {
        out.toScreen = {{scale.x, 0.0f}, {0.0f, scale.y}, pos.xy()};
        return false;
    }
    // Facing the camera: the canvas plane spans the camera's right and up axes.
    const Quaternion camRot = cam->transform().rotation();
    // The axes are pixel differences between projected points one scaled unit apart, so
    // perspective is measured at the canvas position and taken as constant across it. The canvas's
    // own rotation plays no part.
    const Vector3 o = cam->WorldToScreenPoint(pos);
    const Vector3 px = cam->WorldToScreenPoint(pos + camRot * Vector3{scale.x, 0.0f, 0.0f});
    const Vector3 py = cam->WorldToScreenPoint(pos + camRot * Vector3{0.0f, scale.y, 0.0f});
    out.toScreen = {(px - o).xy(), (py - o).xy(), o.xy()};
    return true;
}

void ChildSpace(const RectTransform* rt, const Transform& tr, const UiSpace& parent, UiSpace& out) {
    if (!rt) {
        out.toScreen = parent.toScreen * LocalMap(tr.localPosition().xy(), tr);
        out.rect = parent.rect;
        return;
    }
    Rect pr = parent.rect;
    if (rt->safeArea) {
        // The insets are screen pixels; the parent's units may be scaled.
        const float sx = parent.toScreen.ScaleX(), sy = parent.toScreen.ScaleY();
        const SafeInsets& in = Screen::safeInsets;
        // An inset of 90 pixels under a scale of 3 takes 30 units. A zero scale skips the
        // division, and insets larger than the parent leave a size of 0.
        const float l = sx > 0.0f ? in.left / sx : 0.0f, r = sx > 0.0f ? in.right / sx : 0.0f;
        const float b = sy > 0.0f ? in.bottom / sy : 0.0f, t = sy > 0.0f ? in.top / sy : 0.0f;
        pr = {pr.x + l, pr.y + b, std::max(0.0f, pr.width - l - r), std::max(0.0f, pr.height - b - t)};
    }
    const Vector2 span = rt->anchorMax - rt->anchorMin;
    // sizeDelta adds to the stretch between the anchors: anchors 0 and 1 in a parent 400 wide with
    // sizeDelta -20 give 380. When both anchors are equal it is the size itself.
    const Vector2 size{span.x * pr.width + rt->sizeDelta.x, span.y * pr.height + rt->sizeDelta.y};
    // The anchor reference point: inside the anchor rectangle, where the pivot is.
    const Vector2 ref{pr.x + (rt->anchorMin.x + span.x * rt->pivot.x) * pr.width,
                      pr.y + (rt->anchorMin.y + span.y * rt->pivot.y) * pr.height};
    out.toScreen = parent.toScreen * LocalMap(ref + rt->anchoredPosition(), tr);
    out.rect = {-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
}

Canvas* RootCanvasOf(const GameObject& go) {
    Canvas* top = nullptr;
    // The climb goes on past the first hit, so the last Canvas found is the outermost.
    for (const GameObject* g = &go; g; g = g->parentObject())
        if (Canvas* c = g->GetComponent<Canvas>()) top = c;
    return top;
}

UiSpace ComputeSpace(const GameObject& go) {
    const GameObject* chain[kMaxDepth];
    int n = 0;
    int rootIndex = -1;
    // chain[0] is the object itself and higher indices are its ancestors. rootIndex is overwritten
    // on the way up, so it ends at the top-most canvas; the climb stops when the array is full.
    for (const GameObject* g = &go; g && n < kMaxDepth; g = g->parentObject()) {
        if (g->GetComponent<Canvas>()) rootIndex = n;
        chain[n++] = g;
    }
    UiSpace space;
    int start;
    if (rootIndex >= 0) {
        CanvasRootSpace(*chain[rootIndex]->GetComponent<Canvas>(), space);
        // The canvas is already placed, so the descent starts one below it. For the root canvas
        // itself this is -1 and the loop does not run.
        start = rootIndex - 1;
    } else {
        space = ScreenSpace();
        start = n - 1;
    }
    for (int i = start; i >= 0; --i) {
        // A separate result is needed because ChildSpace still reads the parent while it writes.
        UiSpace child;
        ChildSpace(chain[i]->GetComponent<RectTransform>(), chain[i]->transform(), space, child);
        space = child;
    }
    return space;
}

}  // namespace engine::ui
