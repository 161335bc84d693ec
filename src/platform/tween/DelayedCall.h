// Runs a function once after a delay, on the routine runner's frame clock
// (game time, or unscaled time), unless cancelled first. Like every routine
// wait it fires in the first frame whose accumulated delta reaches the delay,
// and never in the frame it was scheduled in.
#pragma once
#include <functional>
#include <memory>

#include "platform/tween/RoutineRunner.h"

namespace engine {

// `owner`: when given, the call is dropped once the token expires.
RoutineHandle DelayedCall(float seconds, std::function<void()> fn, bool unscaled = false,
                          std::weak_ptr<bool> owner = {});
// True when the call was still pending.
bool CancelDelayedCall(RoutineHandle handle);

}  // namespace engine
