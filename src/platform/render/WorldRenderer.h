// The world render pass: the main camera's background, then every enabled
// Renderer on an active object whose layer the camera draws and that is on
// screen, in painter's order: sortingOrder (lower first), then view depth
// (farther first), then hierarchy order (depth-first, parents before
// children, siblings in order). Scratch storage is kept between frames, so a
// steady frame allocates nothing.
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

private:
    struct Item {
        int sortingOrder;
        float depth;
        uint32_t sequence;
        Renderer* renderer;
    };
    void Collect(GameObject* go, const RenderView& view, uint32_t mask);

    std::vector<Item> items_;
    std::vector<Renderer*> order_;
    uint32_t sequence_ = 0;
    int culled_ = 0;
};

}  // namespace engine
