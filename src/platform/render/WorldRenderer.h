// The world render pass: the main camera's background, then every enabled
// Renderer on an active object whose layer the camera draws and that is on
// screen, in painter's order: sortingOrder (lower first), then view depth
// (farther first), then hierarchy order (depth-first, parents before
// children, siblings in order). Scratch storage is kept between frames, so a
// steady frame allocates nothing. The scene's objects and their renderers are
// kept flattened in hierarchy order and walked from there; they are gathered
// anew only when the hierarchy changes (an object added, removed, re-parented
// or moved among its siblings, a component added or removed), so a frame
// looks at no component that is not a renderer.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/RenderView.h"

namespace engine {

class Camera;
class DrawList;
class GameObject;
class Renderer;

class WorldRenderer {
public:
    static WorldRenderer& Get();

    // Draws the scene as Camera::main() sees it; nothing when there is no camera.
    void Render(DrawList& out);
    // Draws the scene as `cam` sees it.
    void Render(const Camera& cam, DrawList& out);

    // What the last Render put in order (tests): the renderers drawn, first to last.
    const std::vector<Renderer*>& lastDrawOrder() const { return order_; }
    void Reset();
    // Times the flattened hierarchy was gathered anew (tests, benchmarks).
    uint64_t gatherCount() const { return gathers_; }

private:
    struct Item {
        int sortingOrder;
        float depth;
        uint32_t sequence;
        Renderer* renderer;
    };
    // An object of the flattened hierarchy: `end` is the index past its
    // subtree, its renderers are renderers_[firstRenderer, +rendererCount),
    // and its subtree's follow them up to firstRenderer + subtreeRenderers.
    struct Node {
        GameObject* object;
        uint32_t end;
        uint32_t firstRenderer;
        uint32_t rendererCount;
        uint32_t subtreeRenderers;
    };
    void Gather(GameObject* go);
    void Collect(const RenderView& view, uint32_t mask);

    std::vector<Node> nodes_;
    std::vector<Renderer*> renderers_;
    const void* gatheredScene_ = nullptr;
    uint64_t gatheredVersion_ = 0;
    uint64_t gathers_ = 0;
    std::vector<Item> items_;
    std::vector<Renderer*> order_;
    uint32_t sequence_ = 0;
    int culled_ = 0;
};

}  // namespace engine
