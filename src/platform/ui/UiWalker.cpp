/*
 * Supplies the steps of the tree walk: which components a node has, and how alpha, input flags and
 * clipping build up from parent to child. WalkNode calls GatherParts, sets the placement, then
 * calls ApplyNode, which needs that placement for the clip rect. Each node works on its own copy
 * of the parent's state, so changes reach its descendants but not its siblings.
 */
#include "platform/ui/UiWalker.h"

#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Shadow.h"
#include "platform/ui/UiPlacement.h"

namespace engine::ui {

void GatherParts(const GameObject& go, NodeParts& out) {
    for (auto& c : go.components()) {
        UiComponent* u = c->AsUiComponent();
        // For the kinds stored as pointers, the first usable component wins. A RectTransform
        // counts even when disabled, while the others must be enabled.
        if (!u || u->IsDestroyPending()) continue;
        switch (u->uiKind()) {
            case UiKind::RectTransform:
                if (!out.rt) out.rt = static_cast<RectTransform*>(u);
                break;
            case UiKind::CanvasGroup:
                if (!out.group && u->enabled()) out.group = static_cast<CanvasGroup*>(u);
                break;
            case UiKind::Graphic:
                if (!out.graphic && u->enabled()) out.graphic = static_cast<Graphic*>(u);
                break;
            case UiKind::Shadow:
                if (!out.shadow && u->enabled()) out.shadow = static_cast<Shadow*>(u);
                break;
            case UiKind::ScrollRect:
                if (!out.scroll && u->enabled()) out.scroll = static_cast<ScrollRect*>(u);
                break;
            case UiKind::RectMask:
                out.mask = out.mask || u->enabled();
                break;
            default:
                break;
        }
    }
}

void CollectRootCanvases(std::vector<Canvas*>& out, size_t& firstScreen) {
    out.clear();
    for (Canvas* c : Canvas::allCanvases())
        if (c->isRootCanvas() && c->IsVisibleNow()) out.push_back(c);
    // Insertion sort: stable, no allocation, and there are only a few canvases.
    auto key = [](const Canvas* c) { return c->renderMode == RenderMode::WorldSpace ? 0 : 1; };
    // The space decides before sortingOrder: a world canvas with order 5 still comes before a
    // screen canvas with order 0. The comparison is strict, so equal canvases keep the order of
    // allCanvases().
    auto before = [&](const Canvas* a, const Canvas* b) {
        return key(a) != key(b) ? key(a) < key(b) : a->sortingOrder < b->sortingOrder;
    };
    for (size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        size_t j = i;
        for (; j > 0 && before(c, out[j - 1]); --j) out[j] = out[j - 1];
        out[j] = c;
    }
    firstScreen = 0;
    while (firstScreen < out.size() && key(out[firstScreen]) == 0) ++firstScreen;
}

NodeState RootState(const Canvas& canvas) {
    NodeState s;
    CanvasRootSpace(canvas, s.space);
    return s;
}

void ApplyNode(const GameObject& go, const NodeParts& p, const GameObject* pendingViewport, NodeState& s,
               const GameObject*& nextViewport) {
    if (p.group) {
        // Nested groups multiply, so 0.5 inside 0.5 gives 0.25. The two flags can only be switched
        // off on the way down, never back on.
        s.alpha *= p.group->alpha();
        s.interactable = s.interactable && p.group->interactable;
        s.blocksRaycasts = s.blocksRaycasts && p.group->blocksRaycasts;
    }
    bool clipHere = p.mask || &go == pendingViewport;
    // A viewport can sit below its ScrollRect, so the pointer is handed down until the walk
    // reaches that object, which clips and ends the search for its own children.
    nextViewport = &go == pendingViewport ? nullptr : pendingViewport;
    if (p.scroll) {
        if (const RectTransform* vp = p.scroll->viewport()) {
            if (vp->gameObject() == &go)
                clipHere = true;
            else
                nextViewport = vp->gameObject();
        }
    }
    if (clipHere) {
        const Rect r = MapBounds(s.space.toScreen, s.space.rect);
        // Intersecting with the inherited clip means a nested mask can only narrow it. The rect is
        // a bounding box, so a rotated mask clips to its upright bounds.
        s.clip = s.clipOn ? Intersect(s.clip, r) : r;
        s.clipOn = true;
    }
}

}  // namespace engine::ui
