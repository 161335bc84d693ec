// The scene component on which step-wise routines run. It sits on the entry
// object, so its routines keep running across scene changes. A routine's
// first step runs at once; later steps after the wait it asks for.
#pragma once
#include <string>
#include <string_view>

#include "core/SingletonMonoBehavior.h"
#include "platform/tween/Routine.h"
#include "platform/tween/RoutineRunner.h"

class CoDelegator : public SingletonMonoBehavior<CoDelegator> {
    AR_COMPONENT(CoDelegator)
public:
    static engine::RoutineHandle Coroutine(engine::Routine routine, std::string name = "");
    static void StopCoroutineEx(engine::RoutineHandle handle);
    static void StopCoroutineEx(std::string_view _routine);
    static bool IsRunning(engine::RoutineHandle handle);
};
