#include "view/EventMgr.h"

void EventMgr::FxGainRecycle() {
    // The callbacks there are now, each copied before it runs: a callback
    // may hand the label back to the pool, and the pool may give it out
    // again (and a new label register) before this loop ends. A copy of one
    // small callback does not allocate, unlike a copy of the whole list.
    const size_t count = recycleFx.size();
    for (size_t i = 0; i < count && i < recycleFx.size(); ++i) {
        const std::function<void()> fn = recycleFx[i];
        if (fn) fn();
    }
}

void EventMgr::OnAnimationEvent(std::string_view /*clip*/, std::string_view eventName) {
    if (eventName == FX_GAIN_RECYCLE) FxGainRecycle();
}
