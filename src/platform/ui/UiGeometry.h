// 2-D affine maps and the placement of a UI element: how its local space (the
// pivot at the origin, reference units) lands on the screen in pixels.
#pragma once
#include <algorithm>

#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine {

struct Affine2D {
    Vector2 ax{1.0f, 0.0f};  // image of the local x unit
    Vector2 ay{0.0f, 1.0f};  // image of the local y unit
    Vector2 t{};             // image of the local origin

    constexpr Vector2 Apply(Vector2 p) const { return ax * p.x + ay * p.y + t; }
    constexpr Vector2 ApplyVector(Vector2 v) const { return ax * v.x + ay * v.y; }
    // this after o.
    constexpr Affine2D operator*(const Affine2D& o) const { return {ApplyVector(o.ax), ApplyVector(o.ay), Apply(o.t)}; }
    constexpr float Determinant() const { return ax.x * ay.y - ay.x * ax.y; }
    // False (and `out` untouched) when the map squashes everything to a line or point.
    bool Inverse(Affine2D& out) const {
        const float det = Determinant();
        if (det > -1e-12f && det < 1e-12f) return false;
        const float inv = 1.0f / det;
        out.ax = {ay.y * inv, -ax.y * inv};
        out.ay = {-ay.x * inv, ax.x * inv};
        out.t = {-(out.ax.x * t.x + out.ay.x * t.y), -(out.ax.y * t.x + out.ay.y * t.y)};
        return true;
    }
    // Pixels per local unit along y (text sizes), along x (widths).
    float ScaleY() const { return ay.Magnitude(); }
    float ScaleX() const { return ax.Magnitude(); }
};

// Corners of `r` (counter-clockwise from bottom-left) through `m`.
inline void MapCorners(const Affine2D& m, const Rect& r, Vector2 (&out)[4]) {
    out[0] = m.Apply({r.x, r.y});
    out[1] = m.Apply({r.xMax(), r.y});
    out[2] = m.Apply({r.xMax(), r.yMax()});
    out[3] = m.Apply({r.x, r.yMax()});
}

// Axis-aligned bounds of `r` through `m`.
inline Rect MapBounds(const Affine2D& m, const Rect& r) {
    Vector2 c[4];
    MapCorners(m, r, c);
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, c[i].x);
        x1 = std::max(x1, c[i].x);
        y0 = std::min(y0, c[i].y);
        y1 = std::max(y1, c[i].y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

inline Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Where an element sits: local -> screen pixels, and its rect around the pivot.
struct UiSpace {
    Affine2D toScreen;
    Rect rect;
};

}  // namespace engine
