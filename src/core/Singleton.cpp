#include "core/Singleton.h"

#include <utility>

#include "platform/compat/ConstInit.h"

namespace {

struct Entry {
    std::function<void()> reset;
    std::unique_ptr<ISingleton> owned;
};

// Constant-initialized, so it is there for managers asked for during static
// initialization, and it is destroyed after everything made once the program
// runs.
struct Registry {
    std::vector<Entry> entries;

    // One pass, newest first; what registers during it stays for the next.
    // At exit only the managers themselves go: the reset hooks are for
    // fresh runs inside one process, and what they clear may be gone.
    void ResetOnce(bool hooks) {
        auto batch = std::move(entries);
        entries.clear();
        for (auto it = batch.rbegin(); it != batch.rend(); ++it) {
            if (it->reset && (hooks || it->owned)) it->reset();
            it->owned.reset();
        }
    }
    ~Registry() {
        // A destructor that asks for a manager already gone makes it again:
        // that one goes too.
        while (!entries.empty()) ResetOnce(false);
    }
};

AR_CONSTINIT Registry registry;

}  // namespace

void Singletons::RegisterReset(std::function<void()> reset) { registry.entries.push_back({std::move(reset), nullptr}); }

void Singletons::Adopt(std::unique_ptr<ISingleton> instance, std::function<void()> forget) {
    registry.entries.push_back({std::move(forget), std::move(instance)});
}

void Singletons::ResetAllForTests() { ResetAll(); }

void Singletons::ResetAll() { registry.ResetOnce(true); }
