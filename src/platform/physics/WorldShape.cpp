/*
 * Decides whether two world-space shapes overlap and where a ray first meets one, for spheres and
 * oriented boxes. The two factories make sizes non-negative, and the tests rely on that as well as
 * on unit, mutually perpendicular box axes. ShapesOverlap and RaycastShape look at the shape kinds
 * and hand over to one helper for each case. Nothing is kept between calls, and a ray that misses
 * leaves the caller's result untouched.
 */
#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

float Component(const Vector3& v, int i) { return i == 0 ? v.x : (i == 1 ? v.y : v.z); }

bool SphereSphere(const WorldShape& a, const WorldShape& b) {
    const float r = a.radius + b.radius;
    // Comparing squares saves a square root, and equality passes: radii 1 and 2 with centres 3
    // apart give 9 <= 9.
    return (a.center - b.center).SqrMagnitude() <= r * r;
}

bool SphereBox(const WorldShape& s, const WorldShape& b) {
    // Distance from the sphere's centre to the closest point of the box, in the box's frame.
    const Vector3 d = s.center - b.center;
    float sq = 0.0f;
    for (int i = 0; i < 3; ++i) {
        const float local = Vector3::Dot(d, b.axes[static_cast<size_t>(i)]);
        const float h = Component(b.halfExtents, i);
        const float excess = std::fabs(local) - h;
        // Only the part beyond a face adds distance, so a centre inside the box sums to 0. With
        // half extents of 1, radius 2 and a centre at (3, 0.5, 0) in the box's frame, 4 <= 4
        // counts as touching.
        if (excess > 0.0f) sq += excess * excess;
    }
    return sq <= s.radius * s.radius;
}

// Separating-axis test of two oriented boxes: the 3 + 3 face axes and the 9
// edge cross products. The small bias on |R| keeps near-parallel edges (whose
// cross product is close to zero) from producing false separations.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    constexpr float kBias = 1e-6f;
    float R[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Entry [i][j] is the cosine between a's axis i and b's axis j, so the later
            // projections can all work in a's frame.
            R[i][j] = Vector3::Dot(a.axes[static_cast<size_t>(i)], b.axes[static_cast<size_t>(j)]);
            absR[i][j] = std::fabs(R[i][j]) + kBias;
        }
    const Vector3 d = b.center - a.center;
    const float t[3] = {Vector3::Dot(d, a.axes[0]), Vector3::Dot(d, a.axes[1]), Vector3::Dot(d, a.axes[2])};
    const float ea[3] = {a.halfExtents.x, a.halfExtents.y, a.halfExtents.z};
    const float eb[3] = {b.halfExtents.x, b.halfExtents.y, b.halfExtents.z};

    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::fabs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        const float dist = t[0] * R[0][j] + t[1] * R[1][j] + t[2] * R[2][j];
        if (std::fabs(dist) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            // The axis tried here is a's axis i crossed with b's axis j. It is not normalised, but
            // the distance and both radii carry the same factor, so the comparison still holds.
            const float dist = t[i2] * R[i1][j] - t[i1] * R[i2][j];
            if (std::fabs(dist) > ra + rb) return false;
        }
    }
    return true;
}

bool RaySphere(const WorldShape& s, const Vector3& o, const Vector3& dir, float maxDistance, ShapeRayHit* out) {
    const Vector3 m = o - s.center;
    const float c = m.SqrMagnitude() - s.radius * s.radius;
    if (c < 0.0f) {
        out->distance = 0.0f;
        out->normal = -dir;
        return true;
    }
    const float b = Vector3::Dot(m, dir);
    if (b > 0.0f) return false;  // outside and heading away
    // Solves t*t + 2*b*t + c = 0, which needs a unit dir. Starting 5 units before the centre of a
    // sphere of radius 2, c is 21, b is -5 and disc is 4, so the ray enters at 3.
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = std::max(0.0f, -b - std::sqrt(disc));
    if (t > maxDistance) return false;
    out->distance = t;
    const Vector3 n = o + dir * t - s.center;
    out->normal = s.radius > 0.0f ? n / s.radius : -dir;
    return true;
}

// Slab test in the box's frame; remembers which face the ray entered through.
bool RayBox(const WorldShape& b, const Vector3& o, const Vector3& dir, float maxDistance, ShapeRayHit* out) {
    float tEnter = -std::numeric_limits<float>::infinity();
    float tExit = std::numeric_limits<float>::infinity();
    Vector3 enterNormal = -dir;
    const Vector3 rel = o - b.center;
    for (int i = 0; i < 3; ++i) {
        const Vector3& axis = b.axes[static_cast<size_t>(i)];
        const float lo = Vector3::Dot(rel, axis);
        const float ld = Vector3::Dot(dir, axis);
        const float h = Component(b.halfExtents, i);
        if (std::fabs(ld) < 1e-12f) {
            if (std::fabs(lo) > h) return false;  // parallel to this slab and outside it
            continue;
        }
        float t1 = (-h - lo) / ld;
        float t2 = (h - lo) / ld;
        // When the ray runs against the axis, the +h face is met first. With h 1, lo 3 and ld -1,
        // t1 is 4 and t2 is 2 until the swap makes t1 the entry.
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tEnter) {
            tEnter = t1;
            enterNormal = ld > 0.0f ? -axis : axis;
        }
        tExit = std::min(tExit, t2);
        // The ray is in the box only while it is in all three slabs, so once the intervals no
        // longer meet it has missed.
        if (tEnter > tExit) return false;
    }
    if (tExit < 0.0f) return false;  // behind the origin
    if (tEnter < 0.0f) {
        out->distance = 0.0f;
        out->normal = -dir;
        return true;
    }
    if (tEnter > maxDistance) return false;
    out->distance = tEnter;
    out->normal = enterNormal;
    return true;
}

}  // namespace

WorldShape WorldShape::Sphere(const Vector3& center, float radius) {
    WorldShape s;
    s.kind = Kind::Sphere;
    s.center = center;
    s.radius = std::fabs(radius);
    return s;
}

WorldShape WorldShape::Box(const Vector3& center, const std::array<Vector3, 3>& axes, const Vector3& halfExtents) {
    WorldShape s;
    s.kind = Kind::Box;
    s.center = center;
    s.axes = axes;
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return s;
}

void WorldShape::Bounds(Vector3& lo, Vector3& hi) const {
    Vector3 e;
    if (kind == Kind::Sphere) {
        e = {radius, radius, radius};
    } else {
        // Each world extent sums what the three box axes contribute to it: a box with half extents
        // of 1 turned 45 degrees about y reaches about 1.414 along x and z.
        for (size_t i = 0; i < 3; ++i) {
            const float h = Component(halfExtents, static_cast<int>(i));
            e.x += std::fabs(axes[i].x) * h;
            e.y += std::fabs(axes[i].y) * h;
            e.z += std::fabs(axes[i].z) * h;
        }
    }
    lo = center - e;
    hi = center + e;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    using K = WorldShape::Kind;
    if (a.kind == K::Sphere) return b.kind == K::Sphere ? SphereSphere(a, b) : SphereBox(a, b);
    return b.kind == K::Sphere ? SphereBox(b, a) : BoxBox(a, b);
}

bool RaycastShape(const WorldShape& s, const Vector3& origin, const Vector3& dir, float maxDistance, ShapeRayHit* out) {
    ShapeRayHit local;
    // The helpers write through this pointer without checking it, so a null out gets a scratch
    // result.
    ShapeRayHit* h = out ? out : &local;
    return s.kind == WorldShape::Kind::Sphere ? RaySphere(s, origin, dir, maxDistance, h)
                                              : RayBox(s, origin, dir, maxDistance, h);
}

}  // namespace engine
