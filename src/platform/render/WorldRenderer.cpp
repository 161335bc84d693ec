#include "platform/render/WorldRenderer.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/RenderStats.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"

namespace engine {

WorldRenderer& WorldRenderer::Get() {
    static WorldRenderer r;
    return r;
}

void WorldRenderer::Reset() {
    items_.clear();
    order_.clear();
    RenderStats::Last() = {};
}

void WorldRenderer::Render(DrawList& out) {
    RenderStats::Last() = {};
    order_.clear();
    if (const Camera* cam = Camera::main()) Render(*cam, out);
}

void WorldRenderer::Collect(GameObject* go, const RenderView& view, uint32_t mask) {
    if (!go->activeSelf() || go->IsDestroyPending()) return;
    const int layer = go->layer();
    if (layer >= 0 && layer < 32 && (mask & (1u << layer)) != 0) {
        for (const auto& c : go->components()) {
            if (!c->enabled() || c->IsDestroyPending()) continue;
            auto* r = dynamic_cast<Renderer*>(c.get());
            if (!r) continue;
            const uint32_t seq = sequence_++;
            RenderBounds b;
            if (!r->PrepareDraw(view, b)) continue;
            if (!view.IsVisible(b)) {
                ++culled_;
                continue;
            }
            const float depth = std::isnan(b.depth) ? 0.0f : b.depth;
            items_.push_back({r->sortingOrder, depth, seq, r});
        }
    }
    for (const auto& ch : go->children()) Collect(ch.get(), view, mask);
}

void WorldRenderer::Render(const Camera& cam, DrawList& out) {
    RenderStats& stats = RenderStats::Last();
    stats = {};
    order_.clear();
    RenderView view;
    if (!RenderView::Build(cam, view)) return;
    out.AddRect({0.0f, 0.0f, view.screenWidth, view.screenHeight}, cam.backgroundColor);
    const size_t verticesBefore = out.vertices.size();

    items_.clear();
    sequence_ = 0;
    culled_ = 0;
    for (const auto& root : Engine::Get().scene().roots()) Collect(root.get(), view, cam.cullingMask);

    // The sequence number makes the order total, so std::sort (which, unlike
    // stable_sort, needs no buffer) gives a stable result.
    std::sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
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
