// Process-wide managers created on first access. Instance() constructs the
// one T with its parameterless constructor and returns it for the rest of the
// run. Tests that need a fresh run call Singletons::ResetAllForTests(); a
// reset of the player's progress starts a new game with Singletons::ResetAll().
#pragma once
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

class ISingleton {
public:
    virtual ~ISingleton() = default;
};

namespace Singletons {
// Drops every instance, newest first: the game's managers start anew.
void ResetAll();
// The same, for tests.
void ResetAllForTests();
void RegisterReset(std::function<void()> reset);
}  // namespace Singletons

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!instance_) {
            instance_ = std::make_unique<T>();
            Singletons::RegisterReset([] { instance_.reset(); });
            // At exit the managers go newest first, like statics made on first
            // use, so one that unsubscribes in its destructor finds the bus it
            // subscribed to still there (the order of the instance pointers'
            // own destruction depends on how the program was linked).
            std::atexit([] { instance_.reset(); });
        }
        return *instance_;
    }
    static bool HasInstance() { return instance_ != nullptr; }

protected:
    Singleton() = default;

private:
    static inline std::unique_ptr<T> instance_;
};
