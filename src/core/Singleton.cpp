#include "core/Singleton.h"

namespace {
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void Singletons::RegisterReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

void Singletons::ResetAllForTests() { ResetAll(); }

void Singletons::ResetAll() {
    auto resets = std::move(Resets());
    Resets().clear();
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}
