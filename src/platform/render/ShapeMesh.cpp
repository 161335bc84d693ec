/*
 * Builds and emits flat 2D geometry for renderers. UnitCircle, Triangulate and OffsetLoop produce
 * loops or index lists, and the Add functions turn those into vertices and indices in a DrawList.
 * Loops are implicitly closed: the last point joins the first, which is not repeated. The circle
 * tables are shared static state, filled on first use.
 */
#include "platform/render/ShapeMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/DrawList.h"

namespace engine::shapemesh {

namespace {
constexpr int kMaxSegments = 256;

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

bool InTriangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    // Counter-clockwise triangle; points on an edge count as inside so that
    // a collinear neighbour blocks the ear (keeps the result non-overlapping).
    return Cross(b - a, p - a) >= 0.0f && Cross(c - b, p - b) >= 0.0f && Cross(a - c, p - c) >= 0.0f;
}
}  // namespace

// The reference stays valid for the program's life, because the array of tables is static and a
// filled table is not resized again. Counts outside 3..256 are clamped, so the returned size may
// differ from the request.
const std::vector<Vector2>& UnitCircle(int segments) {
    static std::array<std::vector<Vector2>, kMaxSegments + 1> tables;
    const int n = std::clamp(segments, 3, kMaxSegments);
    auto& t = tables[static_cast<size_t>(n)];
    if (t.empty()) {
        t.resize(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const float a = 2.0f * Mathf::PI * static_cast<float>(i) / static_cast<float>(n);
            t[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
        }
    }
    return t;
}

int AutoSegments(float radiusPixels) {
    if (!(radiusPixels > 0.0f)) return 12;
    const int n = static_cast<int>(std::ceil(2.0f * Mathf::PI * radiusPixels / 12.0f));
    // Rounds up to a multiple of 4: a radius of 50 px needs 26.2 chords, so n is 27 and the result
    // is 30 / 4 * 4 = 28.
    const int rounded = (n + 3) / 4 * 4;
    return std::clamp(rounded, 12, 96);
}

float SignedArea(const std::vector<Vector2>& loop) {
    float a = 0.0f;
    const size_t n = loop.size();
    // The modulo includes the closing edge. A counter-clockwise unit square sums to 2, which
    // halves to 1; the clockwise one gives -1.
    for (size_t i = 0; i < n; ++i) a += Cross(loop[i], loop[(i + 1) % n]);
    return a * 0.5f;
}

// Walks the ring of remaining corners and cuts off one convex corner at a time when no other point
// lies in its triangle. Success yields n - 2 counter-clockwise triangles, whose indices refer to
// the original loop whatever its winding.
bool Triangulate(const std::vector<Vector2>& loop, std::vector<uint32_t>& out) {
    out.clear();
    const size_t n = loop.size();
    if (n < 3) return false;
    const float area = SignedArea(loop);
    if (std::fabs(area) < 1e-12f) return false;
    // Work on a counter-clockwise index ring.
    std::vector<uint32_t> ring(n);
    for (size_t i = 0; i < n; ++i) ring[i] = static_cast<uint32_t>(area > 0.0f ? i : n - 1 - i);

    // Counts down the corners tried since the last cut. It is refilled after each cut, so the loop
    // ends even when no corner qualifies.
    size_t guard = 2 * n;
    size_t v = n - 1;
    while (ring.size() > 2) {
        if (guard-- == 0) {
            out.clear();
            return false;  // no ear found in a full turn: not a simple polygon
        }
        const size_t m = ring.size();
        // After index 0 has been erased, v can equal the new ring size; the modulo brings it back
        // in range.
        const size_t u = v % m;
        v = (u + 1) % m;
        const size_t w = (v + 1) % m;
        const Vector2 a = loop[ring[u]], b = loop[ring[v]], c = loop[ring[w]];
        if (Cross(b - a, c - a) <= 1e-12f) continue;  // reflex or flat corner
        bool ear = true;
        for (size_t k = 0; k < m && ear; ++k) {
            if (k == u || k == v || k == w) continue;
            const Vector2 p = loop[ring[k]];
            // Points that coincide with a corner of the ear are ignored, otherwise a repeated
            // vertex would count as inside and block the cut.
            if (p == a || p == b || p == c) continue;
            if (InTriangle(p, a, b, c)) ear = false;
        }
        if (!ear) continue;
        out.push_back(ring[u]);
        out.push_back(ring[v]);
        out.push_back(ring[w]);
        ring.erase(ring.begin() + static_cast<std::ptrdiff_t>(v));
        guard = 2 * ring.size();
        v = u;  // keep walking from the corner before the removed ear
    }
    return true;
}

// Writes exactly one point per input point, in the same order, so the result can be paired with
// the source loop in AddBand. Fewer than two points give an empty result.
void OffsetLoop(const std::vector<Vector2>& loop, float distance, std::vector<Vector2>& out) {
    out.clear();
    const size_t n = loop.size();
    if (n < 2) return;
    const float side = SignedArea(loop) >= 0.0f ? 1.0f : -1.0f;
    auto normal = [side](Vector2 e) { return Vector2{e.y, -e.x} * side; };  // outwards for the winding
    for (size_t i = 0; i < n; ++i) {
        const Vector2 prev = loop[(i + n - 1) % n], cur = loop[i], next = loop[(i + 1) % n];
        Vector2 n0 = normal((cur - prev).Normalized());
        Vector2 n1 = normal((next - cur).Normalized());
        // A near-zero normal means that two neighbouring points coincide, so the normal of the
        // other edge stands in for it.
        if (n0.SqrMagnitude() < 0.5f) n0 = n1;
        if (n1.SqrMagnitude() < 0.5f) n1 = n0;
        Vector2 m = n0 + n1;
        if (m.SqrMagnitude() < 1e-8f) m = n0;
        m = m.Normalized();
        // Dividing by the cosine keeps both edges at the full distance: a right-angle corner
        // offset by 2 moves 2 / 0.707 = 2.83 along its diagonal. The floor stops sharp corners
        // from shooting out.
        const float cosHalf = std::max(Vector2::Dot(m, n0), 0.25f);
        out.push_back(cur + m * (distance / cosHalf));
    }
}

namespace {
Vector2 UvAt(const std::vector<Vector2>& uv, size_t i) { return uv.empty() ? Vector2{} : uv[i]; }
}  // namespace

void AddConvex(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& pts,
               const std::vector<Vector2>& uv) {
    if (pts.size() < 3) return;
    const uint32_t b = out.BeginTriangles(sprite);
    const Color32 c32 = Color32::From(c);
    for (size_t i = 0; i < pts.size(); ++i) out.AddVertex(pts[i], c32, UvAt(uv, i));
    // The fan makes size - 2 triangles, all sharing the first point, which covers the shape
    // without overlap only if the loop is convex.
    for (uint32_t i = 1; i + 1 < pts.size(); ++i) {
        out.AddIndex(b);
        out.AddIndex(b + i);
        out.AddIndex(b + i + 1);
    }
}

void AddIndexed(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& pts,
                const std::vector<Vector2>& uv, const std::vector<uint32_t>& triangles) {
    if (pts.size() < 3 || triangles.size() < 3) return;
    const uint32_t b = out.BeginTriangles(sprite);
    const Color32 c32 = Color32::From(c);
    for (size_t i = 0; i < pts.size(); ++i) out.AddVertex(pts[i], c32, UvAt(uv, i));
    // The indices count from the start of pts, so each is shifted by this batch's first vertex.
    // They are not range checked here.
    for (uint32_t t : triangles) out.AddIndex(b + t);
}

void AddBand(DrawList& out, const Sprite* sprite, const Color& c, const std::vector<Vector2>& outer,
             const std::vector<Vector2>& outerUv, const std::vector<Vector2>& inner,
             const std::vector<Vector2>& innerUv) {
    // Loops of unequal length are cut to the shorter one, so no point is read past its end.
    const size_t n = std::min(outer.size(), inner.size());
    if (n < 2) return;
    const uint32_t b = out.BeginTriangles(sprite);
    const Color32 c32 = Color32::From(c);
    for (size_t i = 0; i < n; ++i) {
        out.AddVertex(outer[i], c32, UvAt(outerUv, i));
        out.AddVertex(inner[i], c32, UvAt(innerUv, i));
    }
    const uint32_t count = static_cast<uint32_t>(n);
    for (uint32_t i = 0; i < count; ++i) {
        // Vertices alternate outer and inner, so pair i starts at b + 2 * i. With four pairs the
        // last quad joins pair 3 to pair 0 and closes the band.
        const uint32_t j = (i + 1) % count;
        const uint32_t o0 = b + 2 * i, i0 = o0 + 1, o1 = b + 2 * j, i1 = o1 + 1;
        out.AddIndex(o0); out.AddIndex(o1); out.AddIndex(i1);
        out.AddIndex(o0); out.AddIndex(i1); out.AddIndex(i0);
    }
}

}  // namespace engine::shapemesh
