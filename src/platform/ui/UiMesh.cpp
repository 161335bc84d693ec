/*
 * Turns rects into point outlines, cuts them down, and writes them as indexed triangles into a
 * DrawList. A filled shape goes through BuildOutline, then perhaps ClipHalfPlane or RadialCut,
 * then EmitFan; a frame takes two BuildOutline calls with the same step count, then EmitRing. The
 * outline functions clear and refill the caller's vectors, so capacity is reused, and the input
 * and output of a cut must be different vectors. Points stay in local space until the Emit
 * functions apply the transform.
 */
#include "platform/ui/UiMesh.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/render/DrawList.h"

namespace engine::ui {

namespace {
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Nearest point where the ray from c along dir leaves the outline.
Vector2 RayExit(const std::vector<Vector2>& poly, Vector2 c, Vector2 dir) {
    // Negative means no edge was hit yet, since an accepted t is at least 0. With no hit at all
    // the function returns c itself.
    float best = -1.0f;
    const size_t n = poly.size();
    for (size_t i = 0; i < n; ++i) {
        const Vector2 a = poly[i], e = poly[(i + 1) % n] - a;
        const float denom = Cross(dir, e);
        if (std::fabs(denom) < 1e-9f) continue;
        const Vector2 w = a - c;
        // Solves c + dir * t = a + e * u, where u runs from 0 to 1 along the edge. From c (0,0)
        // along (1,0), the edge from (2,-1) to (2,1) gives denom 2, t = 4/2 = 2 and u = 1/2, so
        // the exit is (2,0).
        const float t = Cross(w, e) / denom;
        const float u = Cross(w, dir) / denom;
        // The slack on u keeps a ray through a corner from slipping between both edges by
        // rounding.
        if (t >= 0.0f && u >= -1e-4f && u <= 1.0f + 1e-4f && (best < 0.0f || t < best)) best = t;
    }
    return c + dir * std::max(best, 0.0f);
}

// The unit vector of step k of a rounded corner (0: bottom-left, then
// counter-clockwise), with `segments` steps per quarter turn.
Vector2 ArcDir(int segments, int corner, int k) {
    const float step = Mathf::PI * 0.5f / static_cast<float>(segments);
    const float start = Mathf::PI + Mathf::PI * 0.5f * static_cast<float>(corner);  // 180, 270, 360, 450 degrees
    const float a = start + step * static_cast<float>(k);
    return {std::cos(a), std::sin(a)};
}

// Every rounded image is outlined every frame: the corners' directions for
// the step counts the renderer uses (CornerSegments) are worked out once,
// the very values ArcDir gives.
using ArcTable = std::array<Vector2, 4 * (kMaxCornerSegments + 1)>;

const ArcTable& TableFor(int segments) {
    static const auto tables = [] {
        std::array<ArcTable, kMaxCornerSegments + 1> t{};
        // Row s is packed without gaps, at index corner * (s + 1) + k, so BuildOutline can read it
        // with one running counter. With s = 2, corner 1 starts at index 3. Row 0 stays zero and
        // is not asked for.
        for (int s = 1; s <= kMaxCornerSegments; ++s)
            for (int corner = 0, i = 0; corner < 4; ++corner)
                for (int k = 0; k <= s; ++k) t[static_cast<size_t>(s)][static_cast<size_t>(i++)] = ArcDir(s, corner, k);
        return t;
    }();
    return tables[static_cast<size_t>(segments)];
}
}  // namespace

int CornerSegments(float radiusPixels) {
    if (radiusPixels <= 0.0f) return 0;
    // About one step per 3 pixels of radius: 1 pixel gives 2 steps, 10 pixels give 4, and anything
    // above 33 gives the maximum of 12.
    return std::clamp(static_cast<int>(std::ceil(radiusPixels / 3.0f)), 2, kMaxCornerSegments);
}

void BuildOutline(const Rect& r, float radius, int segments, std::vector<Vector2>& out) {
    out.clear();
    if (segments <= 0) {
        out.push_back({r.x, r.y});
        out.push_back({r.xMax(), r.y});
        out.push_back({r.xMax(), r.yMax()});
        out.push_back({r.x, r.yMax()});
        return;
    }
    // Half the shorter side is the largest radius at which neighbouring arcs meet without
    // crossing: a 100 x 20 rect with radius 30 gets 10. The point count depends on `segments`
    // alone, whatever the radius becomes.
    radius = std::clamp(radius, 0.0f, std::min(std::fabs(r.width), std::fabs(r.height)) * 0.5f);
    const Vector2 centres[4] = {{r.x + radius, r.y + radius},
                                {r.xMax() - radius, r.y + radius},
                                {r.xMax() - radius, r.yMax() - radius},
                                {r.x + radius, r.yMax() - radius}};
    const ArcTable* table = segments <= kMaxCornerSegments ? &TableFor(segments) : nullptr;
    for (int corner = 0, i = 0; corner < 4; ++corner)
        for (int k = 0; k <= segments; ++k, ++i) {
            const Vector2 dir = table ? (*table)[static_cast<size_t>(i)] : ArcDir(segments, corner, k);
            out.push_back(centres[corner] + dir * radius);
        }
}

void ClipHalfPlane(const std::vector<Vector2>& in, Vector2 n, float d, std::vector<Vector2>& out) {
    out.clear();
    const size_t count = in.size();
    for (size_t i = 0; i < count; ++i) {
        const Vector2 cur = in[i], prev = in[(i + count - 1) % count];
        const float dc = Vector2::Dot(n, cur) - d, dp = Vector2::Dot(n, prev) - d;
        // The two distances lie on different sides, so dp - dc cannot be zero. With dp = -2 and dc
        // = 6 the crossing is 0.25 of the way from prev to cur. It is pushed before cur to keep
        // the outline's order.
        if ((dc <= 0.0f) != (dp <= 0.0f)) out.push_back(prev + (cur - prev) * (dp / (dp - dc)));
        if (dc <= 0.0f) out.push_back(cur);
    }
}

void RadialCut(const std::vector<Vector2>& poly, Vector2 center, int origin, bool clockwise, float amount,
               std::vector<std::pair<float, Vector2>>& scratch, std::vector<Vector2>& out) {
    out.clear();
    if (amount <= 0.0f || poly.size() < 3) return;
    out.push_back(center);
    if (amount >= 1.0f) {
        for (const Vector2& p : poly) out.push_back(p);
        // The fan makes triangles only between consecutive points, so the first point is repeated
        // to close the last wedge.
        out.push_back(poly.front());
        return;
    }
    constexpr float kTwoPi = Mathf::PI * 2.0f;
    const float base = Mathf::PI * 0.5f * static_cast<float>(std::clamp(origin, 0, 3) - 1);  // bottom = -90 degrees
    const float sweep = amount * kTwoPi;
    const float sign = clockwise ? -1.0f : 1.0f;
    scratch.clear();
    for (const Vector2& p : poly) {
        const Vector2 v = p - center;
        if (v.SqrMagnitude() < 1e-12f) continue;
        // The angle from the origin side, measured in the direction of the sweep and wrapped to
        // 0..360 degrees. Clockwise from the top, a point to the right gets 90 and one to the left
        // gets -90, then 270; an amount of 0.5 sweeps 180 and keeps only the first.
        float d = sign * (std::atan2(v.y, v.x) - base);
        d = std::fmod(d, kTwoPi);
        if (d < 0.0f) d += kTwoPi;
        // Points on either end of the sweep are dropped because RayExit supplies both ends below.
        if (d > 1e-5f && d < sweep - 1e-5f) scratch.emplace_back(d, p);
    }
    // The fan needs its points in sweep order, but the outline starts at its own corner and runs
    // counter-clockwise. The sort works in place.
    for (size_t i = 1; i < scratch.size(); ++i) {
        const auto item = scratch[i];
        size_t j = i;
        for (; j > 0 && item.first < scratch[j - 1].first; --j) scratch[j] = scratch[j - 1];
        scratch[j] = item;
    }
    const float end = base + sign * sweep;
    out.push_back(RayExit(poly, center, {std::cos(base), std::sin(base)}));
    for (const auto& item : scratch) out.push_back(item.second);
    out.push_back(RayExit(poly, center, {std::cos(end), std::sin(end)}));
}

void EmitFan(DrawList& dl, const std::vector<Vector2>& poly, const Affine2D& toScreen, const Rect& uvRect,
             const Color& color, const Sprite* sprite) {
    if (poly.size() < 3) return;
    const uint32_t base = dl.BeginTriangles(sprite);
    // A zero-sized uvRect gives a constant coordinate instead of a division by zero.
    const float iw = uvRect.width != 0.0f ? 1.0f / uvRect.width : 0.0f;
    const float ih = uvRect.height != 0.0f ? 1.0f / uvRect.height : 0.0f;
    const Color32 c = Color32::From(color);
    DrawVertex* v = dl.AppendVertices(poly.size());
    for (const Vector2& p : poly)
        *v++ = {toScreen.Apply(p), c, {(p.x - uvRect.x) * iw, 1.0f - (p.y - uvRect.y) * ih}};
    const auto count = static_cast<uint32_t>(poly.size());
    // A fan of n points has n - 2 triangles: four points give (0,1,2) and (0,2,3). The size check
    // above keeps this from going below zero.
    uint32_t* idx = dl.AppendIndices(3 * static_cast<size_t>(count - 2));
    for (uint32_t i = 1; i + 1 < count; ++i) {
        *idx++ = base;
        *idx++ = base + i;
        *idx++ = base + i + 1;
    }
}

void EmitRing(DrawList& dl, const std::vector<Vector2>& outer, const std::vector<Vector2>& inner,
              const Affine2D& toScreen, const Color& color) {
    const size_t n = outer.size();
    if (n < 3 || inner.size() != n) return;
    const uint32_t base = dl.BeginTriangles(nullptr);
    const Color32 c = Color32::From(color);
    DrawVertex* v = dl.AppendVertices(2 * n);
    for (const Vector2& p : outer) *v++ = {toScreen.Apply(p), c, {}};
    for (const Vector2& p : inner) *v++ = {toScreen.Apply(p), c, {}};
    const auto count = static_cast<uint32_t>(n);
    uint32_t* idx = dl.AppendIndices(6 * n);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t j = (i + 1) % count;
        // The inner points follow the outer ones, so a point's partner is `count` further on. With
        // four points, the last quad joins outer 3 and 0 to inner 7 and 4.
        const uint32_t o0 = base + i, o1 = base + j, i0 = base + count + i, i1 = base + count + j;
        *idx++ = o0;
        *idx++ = o1;
        *idx++ = i1;
        *idx++ = o0;
        *idx++ = i1;
        *idx++ = i0;
    }
}

}  // namespace engine::ui
