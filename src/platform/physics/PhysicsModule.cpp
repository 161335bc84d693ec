/*
 * Plugs the collider types and the physics world into the engine's component registry, frame loop
 * and reset.
 */
#include "platform/physics/PhysicsModule.h"

#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/ComponentRegistry.h"

namespace engine {

void InstallPhysicsModule() {
    static bool installed = false;
    if (installed) return;
    // Set before registering, so a later call cannot add a second contact pass or reset hook.
    installed = true;
    ComponentRegistry::Get().Register<SphereCollider>();
    ComponentRegistry::Get().Register<BoxCollider>();
    Engine::Get().AddSystem(FramePhase::AfterUpdate, 30, [] { Physics::UpdateContacts(); });
    Engine::Get().AddResetHook([] { Physics::Clear(); });
}

}  // namespace engine
