/*
 * Wraps the wait in a coroutine for the routine runner, whose handle serves to cancel it.
 */
#include "platform/tween/DelayedCall.h"

namespace engine {

namespace {
// The function is taken by value so the suspended coroutine owns it after the caller returns.
Routine CallLater(float seconds, std::function<void()> fn, bool unscaled) {
    if (unscaled)
        co_await WaitForSecondsRealtime{seconds};
    else
        co_await WaitForSeconds{seconds};
    if (fn) fn();
}
}  // namespace

RoutineHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled, std::weak_ptr<bool> owner) {
    return RoutineRunner::Get().Start(CallLater(seconds, std::move(fn), unscaled), "", std::move(owner));
}

bool CancelDelayedCall(RoutineHandle handle) { return RoutineRunner::Get().Stop(handle); }

}  // namespace engine
