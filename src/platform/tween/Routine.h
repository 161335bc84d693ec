// Step-wise routines as C++20 coroutines. A function returning Routine can
// co_await NextFrame{}, WaitForSeconds{s} (game time), WaitForSecondsRealtime{s}
// (unscaled), WaitUntil{predicate}, or another Routine (which then runs
// inside it, its first step at once, and the caller continues when it ends).
// Hand a Routine to RoutineRunner::Start, which runs its first step at once.
//
//   Routine Blink(GameObject* go) {
//       go->SetActive(false);
//       co_await WaitForSeconds{0.5f};
//       go->SetActive(true);
//   }
//   RoutineRunner::Get().Start(Blink(go), "blink", go->AliveToken());
//
// Waits are checked by the runner's frame pass from the frame after the one
// they began in, so every wait (WaitForSeconds{0} included) lasts at least
// one frame. WaitUntil alone does not suspend when its predicate already holds.
#pragma once
#include "platform/compat/Coroutine.h"
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

#include "platform/time/Time.h"

namespace engine {

class RoutineRunner;

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    enum class WaitKind { None, NextFrame, Seconds, SecondsRealtime, Until };
    // What the innermost running routine waits for; shared by a routine and
    // every routine nested in it, so the runner sees one wait per routine.
    struct State {
        WaitKind kind = WaitKind::None;
        int64_t sinceFrame = -1;
        double seconds = 0.0;
        double elapsed = 0.0;
        const std::function<bool()>* until = nullptr;
        Handle leaf;  // the coroutine to resume
    };

    struct promise_type {
        // Frames come from blocks kept from ended routines (RoutineRunner.cpp),
        // so that a delayed call in play (a crash's track colour, the flying
        // bonus's hop) allocates nothing once as many ran at once as ever did.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;

        Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle h) noexcept {
                promise_type& p = h.promise();
                if (p.parent) {
                    p.state->leaf = p.parent;
                    return p.parent;
                }
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        State ownState;
        State* state = &ownState;
        Handle parent;
        std::exception_ptr error;
    };

    Routine() = default;
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    bool Valid() const { return static_cast<bool>(h_); }
    bool Done() const { return !h_ || h_.done(); }

    // Awaiting a routine from another routine runs it nested.
    bool await_ready() const noexcept { return Done(); }
    Handle await_suspend(Handle caller) noexcept {
        promise_type& p = h_.promise();
        p.parent = caller;
        p.state = caller.promise().state;
        p.state->leaf = h_;
        return h_;  // its first step runs at once
    }
    void await_resume() const {
        if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
    }

private:
    friend class RoutineRunner;
    explicit Routine(Handle h) : h_(h) {}
    Handle h_;
};

namespace detail {
inline void BeginWait(Routine::Handle h, Routine::WaitKind kind, double seconds = 0.0,
                      const std::function<bool()>* until = nullptr) {
    Routine::State& s = *h.promise().state;
    s.kind = kind;
    s.sinceFrame = Time::frameCount;
    s.seconds = seconds;
    s.elapsed = 0.0;
    s.until = until;
}
}  // namespace detail

// Resumes in the next frame's routine pass.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { detail::BeginWait(h, Routine::WaitKind::NextFrame); }
    void await_resume() const noexcept {}
};

// Resumes in the first frame whose accumulated Time::deltaTime since the wait
// began reaches `seconds` (within 1e-5 s): with 1/60 s frames, a one-second
// wait begun in frame f resumes in frame f + 60. A time scale of 0 holds it.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::BeginWait(h, Routine::WaitKind::Seconds, seconds);
    }
    void await_resume() const noexcept {}
};

// As WaitForSeconds, on Time::unscaledDeltaTime (runs while the game is paused).
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::BeginWait(h, Routine::WaitKind::SecondsRealtime, seconds);
    }
    void await_resume() const noexcept {}
};

// Goes on at once when `predicate` holds, otherwise checks it once per frame.
// The constructor is not decoration: g++ 12 destroys an aggregate awaitable
// with an owning member twice when it is built inside a co_await. For the same
// reason, a lambda with owning captures (std::string, shared_ptr by value) is
// best named in a local before `co_await WaitUntil{pred}`.
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : predicate(std::move(p)) {}
    std::function<bool()> predicate;
    bool await_ready() const { return !predicate || predicate(); }
    void await_suspend(Routine::Handle h) const noexcept {
        detail::BeginWait(h, Routine::WaitKind::Until, 0.0, &predicate);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
