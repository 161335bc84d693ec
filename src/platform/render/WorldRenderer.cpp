/*
 * Draws a camera's background and then the scene's visible renderers in painter's order. The
 * object tree is flattened into nodes_ and renderers_, which are reused until the scene or the
 * hierarchy version changes. Each frame Collect walks those arrays, lets each candidate prepare
 * and cull itself, and fills items_, which Render sorts and draws. PrepareDraw therefore runs for
 * the whole scene before the first Draw, and a renderer must keep its prepared state in between.
 */
#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

namespace engine {

WorldRenderer& WorldRenderer::Get() {
    static WorldRenderer r;
    return r;
}

// Clearing gatheredScene_ forces the next Render to gather anew, even for the same scene, so no
// pointer from before the reset is used. The gather count is kept.
void WorldRenderer::Reset() {
    nodes_.clear();
    renderers_.clear();
    gatheredScene_ = nullptr;
    gatheredVersion_ = 0;
    items_.clear();
    order_.clear();
    RenderStats::Last() = {};
}

void WorldRenderer::Render(DrawList& out) {
    // Cleared here as well, so a frame without a camera does not show the previous frame's figures
    // or draw order.
    RenderStats::Last() = {};
    order_.clear();
    if (const Camera* cam = Camera::main()) Render(*cam, out);
}

void WorldRenderer::Gather(GameObject* go) {
    // The node is addressed by index because the recursion below grows nodes_ and can move its
    // storage. Its counts are completed in two steps: own renderers before the children, subtree
    // totals after. A root with one renderer and two leaf children with one each ends up with end
    // 3, rendererCount 1 and subtreeRenderers 3.
    const size_t at = nodes_.size();
    nodes_.push_back({go, 0, static_cast<uint32_t>(renderers_.size()), 0, 0});
    for (const auto& c : go->components())
        if (auto* r = dynamic_cast<Renderer*>(c.get())) renderers_.push_back(r);
    nodes_[at].rendererCount = static_cast<uint32_t>(renderers_.size()) - nodes_[at].firstRenderer;
    for (const auto& ch : go->children()) Gather(ch.get());
    nodes_[at].end = static_cast<uint32_t>(nodes_.size());
    nodes_[at].subtreeRenderers = static_cast<uint32_t>(renderers_.size()) - nodes_[at].firstRenderer;
}

void WorldRenderer::Collect(const RenderView& view, uint32_t mask) {
    for (size_t i = 0; i < nodes_.size();) {
        const Node& n = nodes_[i];
        const GameObject* go = n.object;
        // An inactive or dying object hides its whole subtree; a subtree
        // without renderers (a canvas's controls) has nothing to draw.
        if (n.subtreeRenderers == 0 || !go->activeSelf() || go->IsDestroyPending()) {
            i = n.end;
            continue;
        }
        // Advances by one, not to n.end: the layer test below hides this object only, and its
        // children are still tested by their own layers.
        ++i;
        const int layer = go->layer();
        // The range test comes first because shifting a 32-bit value by a negative count or by 32
        // and more is undefined.
        if (layer < 0 || layer >= 32 || (mask & (1u << layer)) == 0) continue;
        for (uint32_t k = n.firstRenderer; k < n.firstRenderer + n.rendererCount; ++k) {
            Renderer* r = renderers_[k];
            if (!r->enabled() || r->IsDestroyPending()) continue;
            // Numbered before culling, so numbers may have gaps; only their order matters.
            const uint32_t seq = sequence_++;
            RenderBounds b;
            if (!r->PrepareDraw(view, b)) continue;
            if (!view.IsVisible(b)) {
                ++culled_;
                continue;
            }
            // A NaN would break the strict ordering std::sort relies on, so it sorts as depth 0.
            const float depth = std::isnan(b.depth) ? 0.0f : b.depth;
            items_.push_back({r->sortingOrder, depth, seq, r});
        }
    }
}

void WorldRenderer::Render(const Camera& cam, DrawList& out) {
    RenderStats& stats = RenderStats::Last();
    stats = {};
    order_.clear();
    RenderView view;
    if (!RenderView::Build(cam, view)) return;
    out.AddRect({0.0f, 0.0f, view.screenWidth, view.screenHeight}, cam.backgroundColor);
    // Counted from after the background, so the statistics cover the renderers' vertices only.
    const size_t verticesBefore = out.vertices.size();

    items_.clear();
    sequence_ = 0;
    culled_ = 0;
    const Scene& scene = Engine::Get().scene();
    if (gatheredScene_ != &scene || gatheredVersion_ != GameObject::HierarchyVersion()) {
        nodes_.clear();
        renderers_.clear();
        for (const auto& root : scene.roots()) Gather(root.get());
        gatheredScene_ = &scene;
        gatheredVersion_ = GameObject::HierarchyVersion();
        ++gathers_;
    }
    Collect(view, cam.cullingMask);

    // The sequence number makes the order total, so std::sort (which, unlike
    // stable_sort, needs no buffer) gives a stable result.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        // Depth decides only within one sortingOrder: order 0 at depth 2 is drawn before order 1
        // at depth 10, but within order 0 depth 10 comes before depth 2.
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
    for (const Item& it : items_) {
        it.renderer->Draw(view, out);
        order_.push_back(it.renderer);
    }
    stats.renderersDrawn = static_cast<int>(items_.size());
    stats.renderersCulled = culled_;
    stats.vertices = static_cast<int>(out.vertices.size() - verticesBefore);
}

}  // namespace engine
