// The physics world: every live, active, enabled collider, queried by
// raycasts and scanned once a frame for new trigger contacts.
//
// Trigger contacts: a pair of colliders on different objects, at least one of
// them a trigger, whose shapes overlap (touching counts). When a pair starts
// overlapping, every active, enabled component of each object receives
// OnTriggerEnter(the other object) once; it is reported again only after the
// pair has stopped overlapping, or after either collider was disabled,
// deactivated or destroyed and came back. Two colliders on the same object
// never make a pair; a parent and its child do. New pairs are delivered in the
// order their colliders were enabled, after the whole frame's search, so
// handlers may destroy objects or switch colliders off: each call first checks
// that both objects still live and that the receiver is still active.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

#include "platform/math/Ray.h"

namespace engine {

class Collider;
class GameObject;
class Transform;

struct RaycastHit {
    Collider* collider = nullptr;
    Transform* transform = nullptr;
    Vector3 point;
    float distance = 0.0f;
    Vector3 normal;
    GameObject* gameObject() const;
};

class Physics {
public:
    static constexpr uint32_t kAllLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // Nearest collider along the ray within maxDistance whose layer is in
    // layerMask (bit 1 << layer). Triggers are hit unless hitTriggers is false:
    // the clickable objects of a scene (airports, say) are often triggers.
    // A ray that starts inside a shape hits it at distance 0, at the origin,
    // with the normal facing back along the ray. Equal distances go to the
    // collider enabled first. `hit` may be null.
    static bool Raycast(const Ray& ray, uint32_t layerMask, float maxDistance = kInfinity, RaycastHit* hit = nullptr,
                        bool hitTriggers = true);

    // The contact pass (a frame system after Update): finds the overlapping
    // pairs and reports the new ones.
    static void UpdateContacts();

    // Colliders currently registered (live, active and enabled).
    static size_t ColliderCount();

    struct ContactStats {
        size_t colliders = 0;       // shapes considered
        size_t candidateTests = 0;  // pairs whose bounds were compared
        size_t cellPairs = 0;       // pairs of colliders sharing a grid cell that were looked at
        size_t overlappingPairs = 0;
        size_t newPairs = 0;
    };
    // Figures of the last contact pass.
    static const ContactStats& LastContactStats();

    // Forgets every collider and contact (the engine's reset hook).
    static void Clear();

private:
    friend class Collider;
    static void Register(Collider* c);
    static void Unregister(Collider* c);
};

}  // namespace engine
