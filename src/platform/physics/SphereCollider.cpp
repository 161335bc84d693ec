/*
 * Builds a world-space sphere from the local centre, radius and current transform on each call,
 * and loads those fields from JSON.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/scene/Transform.h"

namespace engine {

WorldShape SphereCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    const Vector3 s = t.lossyScale();
    // The largest axis wins: scale (1, -3, 2) turns radius 0.5 into 1.5.
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    // Most colliders sit at their object's origin; that skips building the matrix.
    const Vector3 c = center_ == Vector3{} ? t.position() : t.TransformPoint(center_);
    return WorldShape::Sphere(c, radius_ * scale);
}

void SphereCollider::LoadFields(const nlohmann::json& fields) {
    LoadColliderFields(fields);
    ReadVector3(fields, "center", center_);
    if (!fields.is_object()) return;
    // A missing or non-numeric radius keeps the current one.
    if (auto it = fields.find("radius"); it != fields.end() && it->is_number()) radius_ = it->get<float>();
}

}  // namespace engine
