/*
 * Turns a box's local centre and size into an oriented world shape, computed from the transform at
 * each call, and loads both settings from JSON.
 */
#include "platform/physics/BoxCollider.h"

#include <nlohmann/json.hpp>

#include "platform/scene/Transform.h"

namespace engine {

WorldShape BoxCollider::ComputeWorldShape() const {
    const Transform& t = transform();
    const Quaternion q = t.rotation();
    const std::array<Vector3, 3> axes{q * Vector3::Right(), q * Vector3::Up(), q * Vector3::Forward()};
    const Vector3 c = center_ == Vector3{} ? t.position() : t.TransformPoint(center_);
    // The shape takes half extents: size 1 under scale 4 gives 2.
    return WorldShape::Box(c, axes, Vector3::Scale(size_, t.lossyScale()) * 0.5f);
}

void BoxCollider::LoadFields(const nlohmann::json& fields) {
    LoadColliderFields(fields);
    ReadVector3(fields, "center", center_);
    ReadVector3(fields, "size", size_);
}

}  // namespace engine
