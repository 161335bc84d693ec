// Handle to one running tween: a cheap value (manager, slot, serial) that goes
// stale, harmlessly, once the tween ends. Setters chain:
//   DOMove(t, end, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnComplete(fn);
// Settings that shape the start (delay, speed-based) must be given in the
// frame the tween is created: a tween starts advancing on the next frame.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace engine {

class TweenManager;
struct TweenRecord;

enum class LoopType {
    Restart,      // every cycle runs start -> end
    Yoyo,         // odd cycles run back end -> start
    Incremental,  // every cycle continues from the previous end by the same change
};

class Tweener {
public:
    Tweener() = default;

    Tweener SetEase(Ease ease) const;
    // Seconds (in the tween's own clock) before the start value is read and motion begins.
    Tweener SetDelay(float seconds) const;
    // `loops` cycles in all (1 = play once); -1 repeats until killed.
    Tweener SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // The duration argument becomes units per second (degrees per second for
    // rotations; along the curve for paths); the duration follows from the
    // distance measured when the tween starts.
    Tweener SetSpeedBased(bool on = true) const;
    // true: advance by unscaled time (plays while the game is paused).
    Tweener SetUpdate(bool unscaledTime) const;
    // Runs after the final value is set. Not run when the tween is killed
    // without completion or its target was destroyed.
    Tweener OnComplete(std::function<void()> fn) const;
    // Runs after every value update, including the final one.
    Tweener OnUpdate(std::function<void()> fn) const;
    // Path tweens only: face along the path, looking `ahead` of the current
    // point (fraction of the path, e.g. 0.01). 0 turns it off.
    Tweener SetLookAhead(float ahead) const;

    // Ends the tween; with `complete` it first jumps to its end value and runs
    // OnComplete (as Complete()).
    void Kill(bool complete = false) const;
    // Jumps to the final value and runs OnComplete. An infinite loop ends at
    // the end of its current cycle.
    void Complete() const;
    void Pause() const;
    void Play() const;

    bool IsActive() const;   // running or paused, not yet ended
    bool IsPlaying() const;  // active and not paused (a delay counts as playing)

    uint64_t id() const { return serial_; }
    bool operator==(const Tweener&) const = default;

private:
    friend class TweenManager;
    TweenRecord* Record() const;
    Tweener(TweenManager* m, uint32_t slot, uint64_t serial) : manager_(m), slot_(slot), serial_(serial) {}
    TweenManager* manager_ = nullptr;
    uint32_t slot_ = 0;
    uint64_t serial_ = 0;
};

}  // namespace engine
