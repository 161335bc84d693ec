#include "view/EventMgr.h"

void EventMgr::FxGainRecycle() {
    // A copy: a callback may hand the label back to the pool, and the pool
    // may give it out again before this loop ends.
    const auto callbacks = recycleFx;
    for (const auto& fn : callbacks)
        if (fn) fn();
}

void EventMgr::OnAnimationEvent(std::string_view /*clip*/, std::string_view eventName) {
    if (eventName == FX_GAIN_RECYCLE) FxGainRecycle();
}
