// Base of the collision shapes. A collider takes part in raycasts and trigger
// contacts while it is enabled and its object is active in the scene; its
// layer is its object's layer.
#pragma once
#include "platform/physics/WorldShape.h"
#include "platform/scene/Component.h"

namespace engine {

class Collider : public Component {
public:
    Collider() = default;
    // Copies settings only; the copy joins the physics world when it is enabled in a scene.
    Collider(const Collider& o) : Component(o), isTrigger_(o.isTrigger_) {}
    ~Collider() override;

    // A trigger reports contacts (OnTriggerEnter) with every collider it overlaps.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool on) { isTrigger_ = on; }
    int layer() const;
    // Colliders that share a contact group (any non-null tag) never touch each
    // other: no contact is looked for between them. Null, the default, is no group.
    const void* contactGroup() const { return contactGroup_; }
    void SetContactGroup(const void* group) { contactGroup_ = group; }

    // The shape now, from the transform's world position, rotation and lossy scale.
    virtual WorldShape ComputeWorldShape() const = 0;

    // Registration with the physics world follows the enabled state. These are
    // final so that a derived shape cannot forget to register.
    void OnEnable() final;
    void OnDisable() final;
    void OnDestroy() final;

protected:
    // "isTrigger" and "enabled"; shapes add their own fields.
    void LoadColliderFields(const nlohmann::json& fields);
    // Reads [x, y, z] into `out`; anything else leaves `out` as it was.
    static void ReadVector3(const nlohmann::json& fields, const char* key, Vector3& out);

private:
    friend class Physics;
    bool isTrigger_ = false;
    const void* contactGroup_ = nullptr;
    int registryIndex_ = -1;  // slot in the physics world's list, -1 when not registered
};

}  // namespace engine
