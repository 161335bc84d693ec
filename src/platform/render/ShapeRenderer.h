// A flat world shape (quad, circle, ring, rounded rectangle or polygon) in a
// material's colour or sprite, with an optional outline: ground, areas,
// airport lots, track dots, markers. Shapes lie in the object's local XZ
// plane (the ground, y up) by default, so the map camera looking down sees
// them face on; `plane` XY makes them face along local z (billboards that copy
// the camera's rotation). Sizes are world units before the object's scale.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/render/Renderer.h"

namespace engine {

enum class ShapeKind { Quad, Circle, Ring, RoundedRect, Polygon };
enum class ShapePlane { XZ, XY };

class ShapeRenderer : public Renderer {
    AR_COMPONENT(ShapeRenderer)
public:
    ShapeKind shape = ShapeKind::Quad;
    ShapePlane plane = ShapePlane::XZ;
    // Width along local x, height along local z (XZ) or y (XY); centred on the pivot.
    Vector2 size{1.0f, 1.0f};
    // Circle, ring and corner segments; 0 picks by on-screen size.
    int segments = 0;
    float cornerRadius = 0.25f;   // RoundedRect
    float ringThickness = 0.1f;   // Ring: outer edge at size / 2, inner edge this much further in
    float outlineWidth = 0.0f;    // world units, outside the edge; 0 = none
    Color outlineColor = Color::Black();

    // Polygon corners in local space ([x, y, z]); the plane's two axes give the
    // outline, the third coordinate is kept as given. Triangulated here, once.
    void SetPoints(std::vector<Vector3> pts);
    const std::vector<Vector3>& points() const { return points_; }
    // Index triples of the polygon's fill (empty when the outline is not a simple polygon).
    const std::vector<uint32_t>& polygonTriangles() const { return triangles_; }

    // Segments a circle would use at this radius in pixels.
    int SegmentsFor(float radiusPixels) const;

    bool PrepareDraw(const RenderView& view, RenderBounds& bounds) override;
    void Draw(const RenderView& view, DrawList& out) override;
    void LoadFields(const nlohmann::json& j) override;

private:
    Vector2 ToPlane(const Vector3& p) const { return plane == ShapePlane::XZ ? Vector2{p.x, p.z} : p.xy(); }
    Vector3 FromPlane(Vector2 p) const { return plane == ShapePlane::XZ ? Vector3{p.x, 0, p.y} : Vector3{p.x, p.y, 0}; }
    void Retriangulate();
    void BuildOutline(int segs, float shrink, std::vector<Vector3>& loop) const;
    void Project(const std::vector<Vector3>& local, std::vector<Vector2>& screen, std::vector<Vector2>& uv,
                 bool wantUv) const;

    // What this frame's geometry depends on besides the colours; a frame
    // whose key equals the last one kept reuses its bounds or screen points.
    // The matrix is held as its bits, so equal keys project to equal points
    // (and a NaN never matches). A key with points' version 0 holds nothing:
    // the shape's count from 1.
    struct GeometryKey {
        std::array<std::uint32_t, 16> toScreenBits{};
        ShapeKind shape = ShapeKind::Quad;
        ShapePlane plane = ShapePlane::XZ;
        Vector2 size;
        int segments = 0;  // the round edges' segments drawn (0 for the bounds)
        float cornerRadius = 0.0f, ringThickness = 0.0f, outlineWidth = 0.0f;
        uint64_t pointsVersion = 0;
        bool outline = false, uv = false;
        bool operator==(const GeometryKey&) const = default;
    };
    GeometryKey KeyFor(const Matrix4x4& toScreen, int segs, bool outline, bool uv) const;
    void BuildGeometry(int segs, bool outline, bool wantUv);

    std::vector<Vector3> points_;
    uint64_t pointsVersion_ = 1;
    std::vector<uint32_t> triangles_;
    Vector2 polyMin_, polyMax_;  // polygon bounds in plane coordinates
    ShapePlane trianglesPlane_ = ShapePlane::XZ;

    // This frame's projection and scratch, kept so a steady frame allocates
    // nothing; the bounds and screen points of the last key, kept so a shape
    // that did not move on screen is not projected again.
    Matrix4x4 toScreen_;
    float radiusPx_ = 0.0f;
    GeometryKey boundsKey_, geometryKey_;
    RenderBounds bounds_;
    std::vector<Vector3> loop_, loopInner_;
    std::vector<Vector2> plane2_, offset2_, screen_, uv_, screenInner_, uvInner_, screenOutline_;
};

}  // namespace engine
