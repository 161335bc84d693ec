// A collider's shape in world space (a sphere or an oriented box) and the
// exact tests between shapes and against rays that the raycast and the
// contact pass share.
#pragma once
#include <array>
#include <cstdint>

#include "platform/math/Vector3.h"

namespace engine {

struct WorldShape {
    enum class Kind : uint8_t { Sphere, Box };

    Kind kind = Kind::Sphere;
    Vector3 center;
    float radius = 0.0f;  // sphere
    // Box: unit axes (the rotated local x, y, z) and half the size along each.
    std::array<Vector3, 3> axes{Vector3::Right(), Vector3::Up(), Vector3::Forward()};
    Vector3 halfExtents;

    static WorldShape Sphere(const Vector3& center, float radius);
    static WorldShape Box(const Vector3& center, const std::array<Vector3, 3>& axes, const Vector3& halfExtents);

    // Axis-aligned bounds.
    void Bounds(Vector3& lo, Vector3& hi) const;
};

// Touching counts as overlapping.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);

struct ShapeRayHit {
    float distance = 0.0f;
    Vector3 normal;
};

// `dir` must be unit length. An origin inside the shape hits at distance 0
// with the normal facing back along the ray.
bool RaycastShape(const WorldShape& s, const Vector3& origin, const Vector3& dir, float maxDistance, ShapeRayHit* out);

}  // namespace engine
