/*
 * Ties a collider's enabled state to its place in the physics world and reads the shared JSON
 * settings. Disabling, destroying and the destructor may each unregister the same collider;
 * Physics ignores the repeats because the registry index is already -1.
 */
#include "platform/physics/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/physics/Physics.h"
#include "platform/scene/GameObject.h"

namespace engine {

// An object freed without the scene's destroy pass (a dropped tree) still leaves the world.
Collider::~Collider() { Physics::Unregister(this); }

int Collider::layer() const { return gameObject() ? gameObject()->layer() : 0; }

void Collider::OnEnable() { Physics::Register(this); }
void Collider::OnDisable() { Physics::Unregister(this); }
void Collider::OnDestroy() { Physics::Unregister(this); }

void Collider::LoadColliderFields(const nlohmann::json& fields) {
    if (!fields.is_object()) return;
    // A missing or non-boolean value keeps the current setting.
    if (auto it = fields.find("isTrigger"); it != fields.end() && it->is_boolean()) isTrigger_ = it->get<bool>();
    if (auto it = fields.find("enabled"); it != fields.end() && it->is_boolean()) SetEnabled(it->get<bool>());
}

void Collider::ReadVector3(const nlohmann::json& fields, const char* key, Vector3& out) {
    if (!fields.is_object()) return;
    auto it = fields.find(key);
    if (it == fields.end() || !it->is_array() || it->size() != 3) return;
    // All three elements are checked before `out` is written, so a bad entry cannot leave it half
    // changed.
    for (const auto& v : *it)
        if (!v.is_number()) return;
    out = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

}  // namespace engine
