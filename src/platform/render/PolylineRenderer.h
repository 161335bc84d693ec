// A line through a list of points with a width that stays the same on screen
// along the whole line (the route being dragged, debug paths). Corners are
// mitred; points are world positions unless useWorldSpace is off, then they
// are in the object's local space.
#pragma once
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace engine {

class PolylineRenderer : public Renderer {
    AR_COMPONENT(PolylineRenderer)
public:
    float width = 0.2f;  // world units
    bool loop = false;
    bool useWorldSpace = true;

    // Copies the points into storage that is kept between calls.
    void SetPositions(const std::vector<Vector3>& pts) { points_.assign(pts.begin(), pts.end()); }
    void SetPositionCount(int n) { points_.resize(n > 0 ? static_cast<size_t>(n) : 0u); }
    void SetPosition(int i, const Vector3& p) {
        if (i >= 0 && static_cast<size_t>(i) < points_.size()) points_[static_cast<size_t>(i)] = p;
    }
    int positionCount() const { return static_cast<int>(points_.size()); }
    const std::vector<Vector3>& positions() const { return points_; }

    bool PrepareDraw(const RenderView& view, RenderBounds& bounds) override;
    void Draw(const RenderView& view, DrawList& out) override;
    void LoadFields(const nlohmann::json& j) override;

private:
    std::vector<Vector3> points_;
    std::vector<Vector2> screen_;  // projected, consecutive duplicates dropped
    float halfWidthPx_ = 0.0f;
};

}  // namespace engine
