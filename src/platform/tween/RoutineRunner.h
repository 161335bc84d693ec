// Runs step-wise routines on the frame clock (installed by InstallTweenModule
// at AfterUpdate, order 10, before the tweens). Engine-wide: routines survive
// scene changes unless their owner token expires.
//
// A routine's body throwing does not reach the frame loop, which must keep
// running: the exception is caught, that routine is stopped, and the error
// handler is told (the default prints the routine's name and the message to
// standard error).
#pragma once
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/tween/Routine.h"

namespace engine {

struct RoutineHandle {
    uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

class RoutineRunner {
public:
    using ErrorHandler = std::function<void(const std::string& name, std::exception_ptr error)>;

    static RoutineRunner& Get();

    // Runs the first step at once, inside this call; later steps after their
    // waits. With an owner token the routine is stopped and destroyed, without
    // resuming, once the token expires or reads false (a dead owner at Start
    // means it never runs: the handle is invalid). A routine that ends in its
    // first step gets a valid handle that is already not running.
    RoutineHandle Start(Routine routine, std::string name = "", std::weak_ptr<bool> ownerToken = {});

    // Stopping is safe at any time, from inside the routine itself or from
    // another routine: a stopped routine is never resumed again (code after
    // Stop in the current step still runs up to its next co_await) and its
    // frame is freed when no routine code is running.
    bool Stop(RoutineHandle handle);
    // Every running routine with this name (an empty name stops nothing).
    int StopByName(std::string_view name);
    // Every running routine started with this owner token.
    int StopOwner(const std::weak_ptr<bool>& ownerToken);
    int StopAll();

    bool IsRunning(RoutineHandle handle) const;
    int Count() const;
    // The routine whose step is running now (invalid outside routine steps).
    RoutineHandle Current() const { return {current_}; }

    void SetErrorHandler(ErrorHandler handler);

    // The frame pass.
    void Update();

private:
    struct Entry {
        uint64_t id = 0;
        std::string name;
        std::weak_ptr<bool> owner;
        // The owner's flag (null: no owner), read while the token has not
        // expired, so that checking it every frame takes no reference.
        const bool* ownerFlag = nullptr;
        bool stopped = false;
        // What the routine waits for, copied from its frame whenever it
        // suspends: the pass looks at the entries in a row instead of at
        // each routine's frame, wherever that is on the heap.
        Routine::State wait;
        Routine routine;
    };

    RoutineRunner();
    bool OwnerGone(const Entry& e) const;
    bool IsDue(size_t index, double dt, double unscaledDt);
    void Resume(size_t index);
    void Report(size_t index, std::exception_ptr error);
    void MarkStopped(Entry& e);
    // Frees the frames of the routines stopped since it last ran, when no
    // routine code is running.
    void Compact();

    std::vector<Entry> entries_;
    std::vector<Routine> graveyard_;  // frames being freed by Compact
    ErrorHandler onError_;
    uint64_t nextId_ = 0;
    uint64_t current_ = 0;
    size_t stoppedSinceCompact_ = 0;  // entries stopped whose frames are still to be freed
    size_t emptySlots_ = 0;           // stopped entries, frames freed, still in the list
    int busy_ = 0;  // > 0 while routine code may be on the stack: freeing waits
};

}  // namespace engine
