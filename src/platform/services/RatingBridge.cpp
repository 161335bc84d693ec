/*
 * Counts and logs each rating request, then runs the handler held in state shared by the whole
 * process.
 */
#include "platform/services/RatingBridge.h"

#include <utility>

#include "platform/log/Log.h"

namespace engine {

namespace {
struct RatingState {
    std::function<void()> thankYou;
    int calls = 0;
};

// Built on first use, so a handler can be set during static initialisation of another source file.
RatingState& State() {
    static RatingState state;
    return state;
}
}  // namespace

void RatingBridge::ShowRate() {
    RatingState& s = State();
    ++s.calls;
    Log::Info("ShowRate");
    // A copy: the handler may replace itself.
    if (auto handler = s.thankYou) handler();
}

void RatingBridge::SetThankYouHandler(std::function<void()> handler) { State().thankYou = std::move(handler); }

int RatingBridge::CallCount() { return State().calls; }

void RatingBridge::Reset() {
    State().thankYou = nullptr;
    State().calls = 0;
}

}  // namespace engine
