/*
 * Hooks the routine and tween runners into the engine's frame and reset handling, once per
 * process.
 */
#include "platform/tween/TweenModule.h"

#include "platform/core/Engine.h"
#include "platform/tween/RoutineRunner.h"
#include "platform/tween/TweenManager.h"

namespace engine {

void InstallTweenModule() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    Engine& e = Engine::Get();
    e.AddSystem(FramePhase::AfterUpdate, 10, [] { RoutineRunner::Get().Update(); });
    e.AddSystem(FramePhase::AfterUpdate, 20, [] { TweenManager::Get().Update(); });
    e.AddResetHook([] {
        // Tweens end here without completion, so a reset runs no OnComplete.
        TweenManager::Get().KillAll();
        RoutineRunner::Get().StopAll();
    });
}

}  // namespace engine
