/*
 * Registers the camera component, then runs the tween, physics, render, UI and services installers
 * in that order. The static flag is set before the work starts, so later calls return at once.
 */
#include "platform/EngineModules.h"

#include "platform/physics/PhysicsModule.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderModule.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/services/ServicesModule.h"
#include "platform/tween/TweenModule.h"
#include "platform/ui/UiModule.h"

namespace engine {

void InstallEngineModules() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    ComponentRegistry::Get().Register<Camera>();
    InstallTweenModule();
    InstallPhysicsModule();
    InstallRenderModule();
    InstallUiModule();
    InstallServicesModule();
}

}  // namespace engine
