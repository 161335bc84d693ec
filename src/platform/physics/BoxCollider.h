// A box of a local size around a local centre. In the world it is an oriented
// box: turned with the object's rotation and stretched by its lossy scale.
#pragma once
#include "platform/physics/Collider.h"

namespace engine {

class BoxCollider : public Collider {
    AR_COMPONENT(BoxCollider)
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& c) { center_ = c; }
    const Vector3& size() const { return size_; }
    void SetSize(const Vector3& s) { size_ = s; }

    WorldShape ComputeWorldShape() const override;
    // "center" [x, y, z], "size" [x, y, z], "isTrigger", "enabled".
    void LoadFields(const nlohmann::json& fields) override;

private:
    Vector3 center_;
    Vector3 size_{1, 1, 1};
};

}  // namespace engine
