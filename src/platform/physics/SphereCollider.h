// A sphere around a local centre. In the world its radius grows with the
// largest absolute component of the object's lossy scale.
#pragma once
#include "platform/physics/Collider.h"

namespace engine {

class SphereCollider : public Collider {
    AR_COMPONENT(SphereCollider)
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    float radius() const { return radius_; }
    void SetRadius(float r) { radius_ = r; }

    WorldShape ComputeWorldShape() const override;
    // "center" [x, y, z], "radius", "isTrigger", "enabled".
    void LoadFields(const nlohmann::json& fields) override;

private:
    Vector3 center_;
    float radius_ = 0.5f;
};

}  // namespace engine
