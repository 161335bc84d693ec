// Process-wide managers created on first access. Instance() constructs the
// one T with its parameterless constructor and returns it for the rest of the
// run. Tests that need a fresh run call Singletons::ResetAllForTests(); a
// reset of the player's progress starts a new game with Singletons::ResetAll(). At
// exit the managers go newest first, after everything the run built (the
// scene among them), so a manager that unsubscribes in its destructor still
// finds the message bus it subscribed to.
#pragma once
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
// Takes the instance over; `forget` clears the class's pointer to it before it goes.
void Adopt(std::unique_ptr<ISingleton> instance, std::function<void()> forget);
}  // namespace Singletons

template <class T>
class Singleton : public ISingleton {
public:
    static T& Instance() {
        if (!instance_) {
            auto owned = std::make_unique<T>();
            instance_ = owned.get();
            Singletons::Adopt(std::move(owned), [] { instance_ = nullptr; });
        }
        return *instance_;
    }
    static bool HasInstance() { return instance_ != nullptr; }

protected:
    Singleton() = default;

private:
    // Owned by the registry; a plain pointer has no destructor of its own to
    // run at exit in whatever order the program was linked.
    static inline T* instance_ = nullptr;
};
