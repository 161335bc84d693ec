/*
 * Draws flat shapes with an optional outline and caches their projected geometry between frames.
 * PrepareDraw stores the screen matrix and pixel radius, then Draw picks a segment count and
 * rebuilds the loops only when the geometry key differs. Polygons are triangulated when their
 * points or plane change, not per frame. Several scratch vectors are shared between these steps,
 * so the order in which they are filled matters.
 */
#include "platform/render/ShapeRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "platform/compat/BitCast.h"

#include "platform/json/JsonFields.h"
#include "platform/log/Log.h"
#include "platform/math/Mathf.h"
#include "platform/render/DrawList.h"
#include "platform/render/ShapeMesh.h"

namespace engine {

namespace {
const std::vector<Vector2> kNoUv;

bool IsRound(ShapeKind k) { return k == ShapeKind::Circle || k == ShapeKind::Ring || k == ShapeKind::RoundedRect; }
}  // namespace

void ShapeRenderer::SetPoints(std::vector<Vector3> pts) {
    points_ = std::move(pts);
    // The geometry keys carry this counter in place of the points, so changed points invalidate
    // both caches without comparing lists.
    ++pointsVersion_;
    Retriangulate();
}

ShapeRenderer::GeometryKey ShapeRenderer::KeyFor(const Matrix4x4& toScreen, int segs, bool outline, bool uv) const {
    // The matrix is held as raw bits, which makes its comparison exact: even a change from 0 to -0
    // counts as different. Colours are left out because they are applied when vertices are
    // emitted; they matter here only through the outline flag.
    return {.toScreenBits = std::bit_cast<std::array<std::uint32_t, 16>>(toScreen.m),
            .shape = shape,
            .plane = plane,
            .size = size,
            .segments = segs,
            .cornerRadius = cornerRadius,
            .ringThickness = ringThickness,
            .outlineWidth = outlineWidth,
            .pointsVersion = pointsVersion_,
            .outline = outline,
            .uv = uv};
}

void ShapeRenderer::Retriangulate() {
    // Remembers which plane the triangles belong to, so that PrepareDraw can notice a later change
    // of plane.
    trianglesPlane_ = plane;
    plane2_.clear();
    for (const Vector3& p : points_) plane2_.push_back(ToPlane(p));
    // On failure triangles_ is left empty, which is how Draw knows to use a fan. Fewer than three
    // points give no warning.
    if (!shapemesh::Triangulate(plane2_, triangles_) && points_.size() >= 3)
        Log::Warning("ShapeRenderer: polygon outline crosses itself; drawn as a fan");
    polyMin_ = polyMax_ = plane2_.empty() ? Vector2{} : plane2_[0];
    for (Vector2 p : plane2_) {
        polyMin_ = {std::min(polyMin_.x, p.x), std::min(polyMin_.y, p.y)};
        polyMax_ = {std::max(polyMax_.x, p.x), std::max(polyMax_.y, p.y)};
    }
}

int ShapeRenderer::SegmentsFor(float radiusPixels) const {
    return segments > 0 ? std::clamp(segments, 3, 256) : shapemesh::AutoSegments(radiusPixels);
}

// Fills the loop in local space, counter-clockwise within the plane for the built-in shapes.
// Shrink pulls in both half extents, stopping at zero, and gives the ring its inner edge; polygons
// ignore it.
void ShapeRenderer::BuildOutline(int segs, float shrink, std::vector<Vector3>& loop) const {
    loop.clear();
    const float hw = std::max(size.x * 0.5f - shrink, 0.0f);
    const float hh = std::max(size.y * 0.5f - shrink, 0.0f);
    switch (shape) {
        case ShapeKind::Quad:
            loop.push_back(FromPlane({-hw, -hh}));
            loop.push_back(FromPlane({hw, -hh}));
            loop.push_back(FromPlane({hw, hh}));
            loop.push_back(FromPlane({-hw, hh}));
            break;
        case ShapeKind::Circle:
        case ShapeKind::Ring:
            for (Vector2 u : shapemesh::UnitCircle(segs)) loop.push_back(FromPlane({u.x * hw, u.y * hh}));
            break;
        case ShapeKind::RoundedRect: {
            // The radius is limited to the smaller half extent, otherwise the corner arcs would
            // cross. A size of 4 by 2 allows at most 1.
            const float r = std::clamp(cornerRadius, 0.0f, std::min(hw, hh));
            // Each corner gets k + 1 points, including both ends of its arc, so 12 segments give k
            // = 3 and a loop of 16 points.
            const int k = std::max(1, segs / 4);
            // Corners counter-clockwise from the bottom-right one, each a quarter turn.
            const Vector2 centres[4] = {{hw - r, -hh + r}, {hw - r, hh - r}, {-hw + r, hh - r}, {-hw + r, -hh + r}};
            for (int c = 0; c < 4; ++c) {
                for (int i = 0; i <= k; ++i) {
                    // Corner 0 sweeps from -90 to 0 degrees and corner 1 from 0 to 90, so each arc
                    // starts at the angle where the previous one ended.
                    const float a = (static_cast<float>(c) - 1.0f + static_cast<float>(i) / static_cast<float>(k)) *
                                    Mathf::PI * 0.5f;
                    loop.push_back(FromPlane(centres[c] + Vector2{std::cos(a), std::sin(a)} * r));
                }
            }
            break;
        }
        case ShapeKind::Polygon:
            loop.assign(points_.begin(), points_.end());
            break;
    }
}

void ShapeRenderer::Project(const std::vector<Vector3>& local, std::vector<Vector2>& screen, std::vector<Vector2>& uv,
                            bool wantUv) const {
    screen.clear();
    uv.clear();
    Vector2 lo{-size.x * 0.5f, -size.y * 0.5f}, hi{size.x * 0.5f, size.y * 0.5f};
    if (shape == ShapeKind::Polygon) lo = polyMin_, hi = polyMax_;
    // The floor avoids dividing by zero when a polygon has no extent along one axis.
    const Vector2 span{std::max(hi.x - lo.x, 1e-6f), std::max(hi.y - lo.y, 1e-6f)};
    for (const Vector3& p : local) {
        screen.push_back(toScreen_.MultiplyPoint(p).xy());
        if (wantUv) {
            // Coordinates are measured against the whole shape's rectangle, also for a ring's
            // inner loop, so the image is not squeezed into the band. For a size of 4 by 2, the
            // point (-2, 1) maps to u = 0, v = 0.
            const Vector2 q = ToPlane(p);
            // v runs down the image: the far (top) edge of the shape is v = 0.
            uv.push_back({(q.x - lo.x) / span.x, 1.0f - (q.y - lo.y) / span.y});
        }
    }
}

bool ShapeRenderer::PrepareDraw(const RenderView& view, RenderBounds& bounds) {
    if (shape == ShapeKind::Polygon ? points_.size() < 3 : !(size.x > 0.0f && size.y > 0.0f)) return false;
    // The plane can be changed without going through SetPoints, and the old triangles and extents
    // would then belong to the wrong projection.
    if (shape == ShapeKind::Polygon && trianglesPlane_ != plane) Retriangulate();
    const Color fill = FinalColor();
    // Tested apart from the fill, so a shape with a transparent fill can still show its outline.
    const bool outline = outlineWidth > 0.0f && outlineColor.a * alpha > 0.0f;
    if (fill.a <= 0.0f && !outline) return false;

    toScreen_ = LocalToScreen(view);
    // The shape has not moved on screen nor changed: last frame's bounds hold.
    const GeometryKey key = KeyFor(toScreen_, 0, outline, false);
    // The key uses 0 segments and no uv because neither affects the bounds. On a match radiusPx_
    // is also still valid, as it derives from the same inputs.
    if (key == boundsKey_) {
        bounds = bounds_;
        return true;
    }
    // The projected lengths of one unit along each plane axis, in pixels. They differ when the
    // object is scaled unevenly or its plane is tilted to the view.
    const float pxA = toScreen_.MultiplyVector(FromPlane({1, 0})).xy().Magnitude();
    const float pxB = toScreen_.MultiplyVector(FromPlane({0, 1})).xy().Magnitude();
    const float pad = outline ? outlineWidth : 0.0f;
    BoundsBuilder bb;
    if (shape == ShapeKind::Polygon) {
        const float padPx = pad * std::max(pxA, pxB);
        for (const Vector3& p : points_) bb.Add(toScreen_.MultiplyPoint(p), padPx);
    } else {
        // Round shapes use their enclosing rectangle too. Projecting all four corners keeps the
        // bounds correct when the shape is rotated on screen.
        const float hw = size.x * 0.5f + pad, hh = size.y * 0.5f + pad;
        bb.Add(toScreen_.MultiplyPoint(FromPlane({-hw, -hh})));
        bb.Add(toScreen_.MultiplyPoint(FromPlane({hw, -hh})));
        bb.Add(toScreen_.MultiplyPoint(FromPlane({hw, hh})));
        bb.Add(toScreen_.MultiplyPoint(FromPlane({-hw, hh})));
    }
    bb.Write(bounds);
    // The matrix's z translation is the depth of the local origin, so sorting follows the object's
    // pivot and not the middle of its depth range.
    bounds.depth = toScreen_.At(2, 3);
    // The radius that sets the smoothness: only the corner for a rounded rectangle, otherwise the
    // larger half extent. A 2 by 1 circle at 100 px per unit gives 100 px, for which AutoSegments
    // returns 56.
    radiusPx_ = shape == ShapeKind::RoundedRect
                    ? std::min(cornerRadius, std::min(size.x, size.y) * 0.5f) * std::max(pxA, pxB)
                    : std::max(pxA * size.x, pxB * size.y) * 0.5f;
    bounds_ = bounds;
    boundsKey_ = key;
    return true;
}

void ShapeRenderer::BuildGeometry(int segs, bool outline, bool wantUv) {
    BuildOutline(segs, 0.0f, loop_);
    Project(loop_, screen_, uv_, wantUv);
    if (shape == ShapeKind::Ring) {
        // Built with the same segment count as the outer loop, so the two loops match point for
        // point in AddBand.
        BuildOutline(segs, ringThickness, loopInner_);
        Project(loopInner_, screenInner_, uvInner_, wantUv);
    }
    if (outline) {
        // Overwrites what Retriangulate left in this scratch vector; that is harmless, since its
        // results live on in triangles_, polyMin_ and polyMax_.
        plane2_.clear();
        for (const Vector3& p : loop_) plane2_.push_back(ToPlane(p));
        shapemesh::OffsetLoop(plane2_, outlineWidth, offset2_);
        std::vector<Vector3>& band = loopInner_;  // the ring's inner loop is projected already
        band.clear();
        // The original 3D point is moved by the offset instead of being rebuilt from 2D, which
        // preserves the coordinate that ToPlane drops.
        for (size_t i = 0; i < loop_.size(); ++i) band.push_back(loop_[i] + FromPlane(offset2_[i] - plane2_[i]));
        std::vector<Vector2> noUv;
        Project(band, screenOutline_, noUv, false);
    }
}

void ShapeRenderer::Draw(const RenderView& /*view*/, DrawList& out) {
    const int segs = IsRound(shape) ? SegmentsFor(radiusPx_) : 0;
    const Sprite* sprite = MaterialSprite();
    const Color fill = FinalColor();
    const bool outline = outlineWidth > 0.0f && outlineColor.a * alpha > 0.0f;
    // Unlike the bounds key, this one holds the real segment count and whether a sprite needs uv,
    // so gaining or losing a sprite forces a rebuild.
    const GeometryKey key = KeyFor(toScreen_, segs, outline, sprite != nullptr);
    if (key != geometryKey_) {
        BuildGeometry(segs, outline, sprite != nullptr);
        geometryKey_ = key;
    }

    if (fill.a > 0.0f) {
        switch (shape) {
            case ShapeKind::Ring:
                shapemesh::AddBand(out, sprite, fill, screen_, uv_, screenInner_, uvInner_);
                break;
            case ShapeKind::Polygon:
                if (!triangles_.empty())
                    shapemesh::AddIndexed(out, sprite, fill, screen_, uv_, triangles_);
                else
                    shapemesh::AddConvex(out, sprite, fill, screen_, uv_);
                break;
            default:
                shapemesh::AddConvex(out, sprite, fill, screen_, uv_);
                break;
        }
    }

    if (outline) {
        Color oc = outlineColor;
        oc.a *= alpha;
        // The band's inner edge is the fill's own outer loop, so the two meet without a gap. A
        // ring gets no outline around its hole.
        shapemesh::AddBand(out, nullptr, oc, screenOutline_, kNoUv, screen_, kNoUv);
    }
}

void ShapeRenderer::LoadFields(const nlohmann::json& j) {
    Renderer::LoadFields(j);
    if (const auto* m = jsonf::Member(j, "shape"); m && m->is_string()) {
        const std::string s = m->get<std::string>();
        if (s == "Quad") shape = ShapeKind::Quad;
        else if (s == "Circle") shape = ShapeKind::Circle;
        else if (s == "Ring") shape = ShapeKind::Ring;
        else if (s == "RoundedRect") shape = ShapeKind::RoundedRect;
        else if (s == "Polygon") shape = ShapeKind::Polygon;
        else Log::Warning("ShapeRenderer: unknown shape " + s);
    }
    // The plane is read before the points, so that SetPoints below triangulates in the newly
    // loaded plane. An unknown name keeps the current value.
    if (const auto* m = jsonf::Member(j, "plane"); m && m->is_string()) {
        const std::string s = m->get<std::string>();
        if (s == "XZ") plane = ShapePlane::XZ;
        else if (s == "XY") plane = ShapePlane::XY;
        else Log::Warning("ShapeRenderer: unknown plane " + s);
    }
    size = jsonf::Vec2(j, "size", size);
    segments = jsonf::Int(j, "segments", segments);
    cornerRadius = jsonf::Float(j, "cornerRadius", cornerRadius);
    ringThickness = jsonf::Float(j, "ringThickness", ringThickness);
    outlineWidth = jsonf::Float(j, "outlineWidth", outlineWidth);
    outlineColor = jsonf::ColorOf(j, "outlineColor", outlineColor);
    if (const auto* m = jsonf::Member(j, "points"); m && m->is_array()) {
        std::vector<Vector3> pts;
        for (const auto& p : *m) {
            Vector3 v;
            if (jsonf::ParseVector3(p, v)) pts.push_back(v);
        }
        // Entries that fail to parse have been skipped, so the list may be shorter than the JSON
        // array; an empty array clears the polygon.
        SetPoints(std::move(pts));
    }
}

}  // namespace engine
