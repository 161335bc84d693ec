// Owner of every running tween and the frame pass that advances them
// (installed by InstallTweenModule at AfterUpdate, order 20).
//
// Timing rule: a tween advances from the frame after the one it was created
// in. A tween of duration D sets its end value in the first frame whose
// accumulated delta since then reaches D (within 1e-5 s, so that 60 frames of
// 1/60 s make exactly one second). Time left over when a delay or a loop
// cycle ends carries into what follows.
//
// Records live in a pool that only grows to the largest number alive at once;
// ended records are recycled at the end of a pass, so steady frames do not
// allocate. Each target's live tweens are chained from a small hash table,
// so Kill(target) and IsTweening(target) cost only that target's tweens, not
// a walk over every tween. Callbacks may create, kill or complete any tween, their own
// included: a record is never reused or freed during the pass that ended it.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/ChunkedList.h"
#include "platform/tween/Tweener.h"
#include "platform/tween/TweenDriver.h"

namespace engine {

// One pooled tween: timing state, options and what it animates.
struct TweenRecord {
    // What every frame reads of a running tween first (timing, liveness, the
    // driver and the per-frame callback), then what only its start, its end
    // and a kill need.
    uint64_t serial = 0;
    bool alive = false;
    bool paused = false;
    bool started = false;
    bool unscaled = false;
    bool speedBased = false;
    bool hasToken = false;
    Ease ease = Ease::Default;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    int cycle = 0;
    uint32_t slot = 0;
    int64_t createdFrame = 0;
    double duration = 0.0;
    double elapsed = 0.0;
    // The flag the token guards, read only while the token has not expired
    // (a weak lock per tween per frame costs two atomic operations).
    const bool* tokenFlag = nullptr;
    std::unique_ptr<TweenDriver> driver;
    std::weak_ptr<bool> token;
    std::function<void()> onUpdate;
    float durationArg = 0.0f;
    double delay = 0.0;
    double delayElapsed = 0.0;
    const void* target = nullptr;
    // The live tweens of the same target, in creation order (slots; kNoSlot
    // at the ends).
    uint32_t prevOfTarget = 0xFFFFFFFFu;
    uint32_t nextOfTarget = 0xFFFFFFFFu;
    std::function<void()> onComplete;
};

class TweenManager {
public:
    static TweenManager& Get();

    // `target`: identity for Kill(target) (may be null). `alive`: when given,
    // the tween stops silently, without touching its driver, once it expires
    // or reads false.
    Tweener Create(std::unique_ptr<TweenDriver> driver, float duration, const void* target,
                   std::weak_ptr<bool> alive);

    // The frame pass.
    void Update();

    // Kills every tween on `target` that exists at the call (completing them
    // first when asked). Null kills nothing. Returns how many were ended.
    int Kill(const void* target, bool complete = false);
    // Ends every tween without completion. Returns how many were ended.
    int KillAll();
    int ActiveCount() const { return live_; }
    bool IsTweening(const void* target) const;

private:
    friend class Tweener;

    TweenManager() = default;
    TweenRecord* Find(uint32_t slot, uint64_t serial);
    const TweenRecord* Find(uint32_t slot, uint64_t serial) const;
    bool TargetAlive(const TweenRecord& r) const;
    void Die(TweenRecord& r);
    bool StartRecord(TweenRecord& r);
    void Advance(TweenRecord& r, double dt);
    void ApplyProgress(TweenRecord& r, double raw);
    void Finish(TweenRecord& r);
    void CompleteRecord(TweenRecord& r);
    void Compact();
    void LinkTarget(uint32_t slot);
    void UnlinkTarget(TweenRecord& r);

    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    // Open addressing with linear probing; a removed entry leaves a
    // tombstone until the next rebuild. Rebuilds reuse the spare table, so a
    // steady number of targets allocates nothing.
    struct TargetEntry {
        const void* target = nullptr;  // null: empty or tombstone
        bool tombstone = false;
        uint32_t head = kNoSlot;
        uint32_t tail = kNoSlot;
    };
    TargetEntry* FindTarget(const void* target);
    TargetEntry& AddTarget(const void* target);
    void RebuildTargets(size_t capacity);

    std::vector<TargetEntry> targets_;
    std::vector<TargetEntry> spareTargets_;
    size_t targetsUsed_ = 0;  // entries with a target or a tombstone
    size_t targetCount_ = 0;  // entries with a target
    std::vector<uint32_t> killScratch_;

    ChunkedList<TweenRecord> records_;   // stable addresses: callbacks may add tweens mid-pass
    // Whether each slot's record is alive, side by side: the end-of-pass
    // compaction reads these and opens only the records that ended.
    std::vector<uint8_t> aliveBySlot_;
    size_t endedSinceCompact_ = 0;
    std::vector<uint32_t> active_;  // slots in creation order (later tweens write last)
    std::vector<uint32_t> free_;
    uint64_t nextSerial_ = 0;
    int live_ = 0;
    int busy_ = 0;  // > 0 while user code may be running: recycling waits
};

}  // namespace engine
