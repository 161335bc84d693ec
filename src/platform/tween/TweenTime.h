// Shared by the tween and routine runners: the slack for accumulated frame
// times, and telling "no owner given" from "owner gone".
#pragma once
#include <memory>

namespace engine::tweentime {

// Absorbs float rounding of accumulated frame times (60 x 1/60 s is one second).
inline constexpr double kTimeEpsilon = 1e-5;

// True for a weak pointer that never pointed at anything (no owner), as
// opposed to one whose owner has expired.
inline bool IsEmptyToken(const std::weak_ptr<bool>& w) {
    const std::weak_ptr<bool> empty;
    return !w.owner_before(empty) && !empty.owner_before(w);
}

}  // namespace engine::tweentime
