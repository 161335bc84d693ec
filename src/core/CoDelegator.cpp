/*
 * Forwards to the engine's routine runner; only starting needs the component, whose alive token
 * goes along with the routine.
 */
#include "core/CoDelegator.h"

#include "platform/tween/RoutineRunner.h"

// The component must already exist, because its token is read right here.
engine::RoutineHandle CoDelegator::Coroutine(engine::Routine routine, std::string name) {
    CoDelegator* owner = Instance();
    return engine::RoutineRunner::Get().Start(std::move(routine), std::move(name), owner->AliveToken());
}

void CoDelegator::StopCoroutineEx(engine::RoutineHandle handle) { engine::RoutineRunner::Get().Stop(handle); }

void CoDelegator::StopCoroutineEx(std::string_view _routine) { engine::RoutineRunner::Get().StopByName(std::string(_routine)); }

bool CoDelegator::IsRunning(engine::RoutineHandle handle) { return engine::RoutineRunner::Get().IsRunning(handle); }
