// The walk over the visible UI shared by drawing and hit testing: root
// canvases in painter's order (world space first, then screen space, each by
// ascending sortingOrder), and inside each canvas parents before children,
// siblings in order, with the placement, group alpha/interactable/raycast
// state and clip rect of every object. Inactive objects are skipped.
#pragma once
#include <vector>

#include "platform/scene/GameObject.h"
#include "platform/ui/UiGeometry.h"
#include "platform/ui/UiPlacement.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class RectTransform;
class ScrollRect;
class Shadow;

namespace ui {

struct NodeParts {
    RectTransform* rt = nullptr;
    CanvasGroup* group = nullptr;  // enabled ones only
    Graphic* graphic = nullptr;    // enabled ones only
    Shadow* shadow = nullptr;      // enabled ones only
    ScrollRect* scroll = nullptr;  // enabled ones only
    bool mask = false;
};

struct NodeState {
    UiSpace space;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool clipOn = false;
    Rect clip;  // screen pixels
};

void GatherParts(const GameObject& go, NodeParts& out);
// Root canvases that can be seen now, in painter's order; `firstScreen` is
// the index of the first screen-space one. `out` keeps its capacity.
void CollectRootCanvases(std::vector<Canvas*>& out, size_t& firstScreen);
// The state of a root canvas object before its own components apply.
NodeState RootState(const Canvas& canvas);
// Applies the node's own group and clip to `s` (its placement already set);
// `nextViewport` becomes the viewport object its children should clip at.
void ApplyNode(const GameObject& go, const NodeParts& p, const GameObject* pendingViewport, NodeState& s,
               const GameObject*& nextViewport);

// Visitor: bool Enter(GameObject&, const NodeParts&, const NodeState& self,
// const NodeState& parent) -- false skips the children (and Exit);
// void Exit(GameObject&, const NodeParts&, const NodeState& self, const NodeState& parent).
template <class V>
void WalkNode(GameObject& go, const NodeState& parent, const Canvas* root, const GameObject* pendingViewport, V& v) {
    if (!go.activeSelf() || go.IsDestroyPending()) return;
    NodeParts p;
    GatherParts(go, p);
    NodeState s = parent;
    if (root)
        s = RootState(*root);
    else
        ChildSpace(p.rt, go.transform(), parent.space, s.space);
    const GameObject* next = nullptr;
    ApplyNode(go, p, pendingViewport, s, next);
    if (!v.Enter(go, p, s, parent)) return;
    for (auto& ch : go.children()) WalkNode(*ch, s, nullptr, next, v);
    v.Exit(go, p, s, parent);
}

template <class V>
void WalkCanvas(const Canvas& canvas, GameObject& rootObject, V& v) {
    if (!rootObject.activeInHierarchy()) return;
    const NodeState none;
    WalkNode(rootObject, none, &canvas, nullptr, v);
}

}  // namespace ui
}  // namespace engine
