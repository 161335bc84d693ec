#include "platform/tween/TweenManager.h"

#include <algorithm>

#include "platform/core/Prefetch.h"
#include "platform/time/Time.h"
#include "platform/tween/TweenTime.h"

namespace engine {

using tweentime::IsEmptyToken;
using tweentime::kTimeEpsilon;

namespace {
constexpr size_t kPrefetchAhead = 8;

size_t HashOf(const void* p) {
    auto h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<size_t>(h);
}
}  // namespace

TweenManager::TargetEntry* TweenManager::FindTarget(const void* target) {
    if (targets_.empty()) return nullptr;
    const size_t mask = targets_.size() - 1;
    for (size_t i = HashOf(target) & mask;; i = (i + 1) & mask) {
        TargetEntry& e = targets_[i];
        if (e.target == target) return &e;
        if (!e.target && !e.tombstone) return nullptr;
    }
}

void TweenManager::RebuildTargets(size_t capacity) {
    spareTargets_.assign(capacity, TargetEntry{});
    std::swap(targets_, spareTargets_);
    targetsUsed_ = 0;
    const size_t mask = capacity - 1;
    for (const TargetEntry& old : spareTargets_) {
        if (!old.target) continue;
        size_t i = HashOf(old.target) & mask;
        while (targets_[i].target) i = (i + 1) & mask;
        targets_[i] = old;
        ++targetsUsed_;
    }
    // The spare table is the one the next sweep at this size fills: given
    // the size now, while the table grows anyway, so that a sweep in a later
    // frame needs no memory of its own.
    if (spareTargets_.capacity() < capacity) spareTargets_.reserve(capacity);
}

TweenManager::TargetEntry& TweenManager::AddTarget(const void* target) {
    // At most half full, tombstones included: grow when the targets need it,
    // otherwise sweep the tombstones out at the same size.
    if ((targetsUsed_ + 1) * 2 > targets_.size()) {
        size_t capacity = std::max<size_t>(targets_.size(), 16);
        while ((targetCount_ + 1) * 4 > capacity) capacity *= 2;
        RebuildTargets(capacity);
    }
    const size_t mask = targets_.size() - 1;
    size_t i = HashOf(target) & mask;
    while (targets_[i].target) i = (i + 1) & mask;
    TargetEntry& e = targets_[i];
    if (!e.tombstone) ++targetsUsed_;
    e = TargetEntry{target, false, kNoSlot, kNoSlot};
    ++targetCount_;
    return e;
}

void TweenManager::LinkTarget(uint32_t slot) {
    TweenRecord& r = records_[slot];
    if (!r.target) return;
    TargetEntry* e = FindTarget(r.target);
    if (!e) e = &AddTarget(r.target);
    r.prevOfTarget = e->tail;
    r.nextOfTarget = kNoSlot;
    if (e->tail != kNoSlot)
        records_[e->tail].nextOfTarget = slot;
    else
        e->head = slot;
    e->tail = slot;
}

void TweenManager::UnlinkTarget(TweenRecord& r) {
    if (!r.target) return;
    TargetEntry* e = FindTarget(r.target);
    if (!e) return;
    if (r.prevOfTarget != kNoSlot)
        records_[r.prevOfTarget].nextOfTarget = r.nextOfTarget;
    else
        e->head = r.nextOfTarget;
    if (r.nextOfTarget != kNoSlot)
        records_[r.nextOfTarget].prevOfTarget = r.prevOfTarget;
    else
        e->tail = r.prevOfTarget;
    r.prevOfTarget = r.nextOfTarget = kNoSlot;
    if (e->head == kNoSlot) {
        e->target = nullptr;
        e->tombstone = true;
        --targetCount_;
    }
}

// Never destroyed: objects that hold tweens (the windows kept by their
// managers, the flying bonus of the main screen) are torn down at exit after
// the function statics, and still kill their tweens as they go.
TweenManager& TweenManager::Get() {
    static auto* m = new TweenManager();
    return *m;
}

Tweener TweenManager::Create(std::unique_ptr<TweenDriver> driver, float duration, const void* target,
                             std::weak_ptr<bool> alive) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
        aliveBySlot_.push_back(0);
        // Room for every slot to come back without allocating in a frame,
        // grown by doubling (reserving one more each time reallocated the
        // list for every new tween).
        if (free_.capacity() < records_.size()) free_.reserve(std::max(records_.size(), 2 * free_.capacity()));
    }
    TweenRecord& r = records_[slot];
    r = TweenRecord{};
    r.serial = ++nextSerial_;
    r.alive = true;
    r.slot = slot;
    aliveBySlot_[slot] = 1;
    r.createdFrame = Time::frameCount;
    r.durationArg = duration;
    r.duration = std::max(0.0f, duration);
    r.target = target;
    r.hasToken = !IsEmptyToken(alive);
    if (const auto flag = alive.lock()) r.tokenFlag = flag.get();
    r.token = std::move(alive);
    r.driver = std::move(driver);
    LinkTarget(slot);
    active_.push_back(slot);
    ++live_;
    return Tweener(this, slot, r.serial);
}

TweenRecord* TweenManager::Find(uint32_t slot, uint64_t serial) {
    if (serial == 0 || slot >= records_.size()) return nullptr;
    TweenRecord& r = records_[slot];
    return r.alive && r.serial == serial ? &r : nullptr;
}

const TweenRecord* TweenManager::Find(uint32_t slot, uint64_t serial) const {
    return const_cast<TweenManager*>(this)->Find(slot, serial);
}

bool TweenManager::TargetAlive(const TweenRecord& r) const {
    if (!r.hasToken) return true;
    // The game runs its tweens on one thread: a token that has not expired
    // keeps its flag alive for as long as this check runs.
    return !r.token.expired() && r.tokenFlag && *r.tokenFlag;
}

void TweenManager::Die(TweenRecord& r) {
    if (!r.alive) return;
    r.alive = false;
    aliveBySlot_[r.slot] = 0;
    ++endedSinceCompact_;
    --live_;
    UnlinkTarget(r);
}

bool TweenManager::StartRecord(TweenRecord& r) {
    r.started = true;
    const float distance = r.driver->Begin();
    if (!r.alive) return false;
    if (r.speedBased) r.duration = r.durationArg > 0.0f ? distance / r.durationArg : 0.0;
    return true;
}

void TweenManager::ApplyProgress(TweenRecord& r, double raw) {
    const float u = static_cast<float>(std::clamp(raw, 0.0, 1.0));
    float t;
    int cycles = 0;
    switch (r.loopType) {
        case LoopType::Yoyo:
            t = (r.cycle % 2 != 0) ? EvaluateEase(r.ease, 1.0f - u) : EvaluateEase(r.ease, u);
            break;
        case LoopType::Incremental:
            t = EvaluateEase(r.ease, u);
            cycles = r.cycle;
            break;
        case LoopType::Restart:
        default:
            t = EvaluateEase(r.ease, u);
            break;
    }
    r.driver->Apply(t, cycles);
}

void TweenManager::Finish(TweenRecord& r) {
    float t = 1.0f;
    int cycles = 0;
    if (r.loopType == LoopType::Yoyo && r.cycle % 2 != 0) t = 0.0f;
    if (r.loopType == LoopType::Incremental) cycles = r.cycle;
    r.driver->Apply(t, cycles);
    if (!r.alive) return;
    if (r.onUpdate) r.onUpdate();
    if (!r.alive) return;
    Die(r);
    // Moved out so that the callback may start tweens or kill this one freely.
    std::function<void()> done = std::move(r.onComplete);
    r.onComplete = nullptr;
    if (done) done();
}

void TweenManager::Advance(TweenRecord& r, double dt) {
    if (!TargetAlive(r)) {
        Die(r);
        return;
    }
    double step = dt;
    if (!r.started) {
        r.delayElapsed += dt;
        if (r.delayElapsed + kTimeEpsilon < r.delay) return;
        step = std::max(0.0, r.delayElapsed - r.delay);
        if (!StartRecord(r)) return;
    }
    r.elapsed += step;
    while (r.elapsed + kTimeEpsilon >= r.duration) {
        if (r.loops >= 0 && r.cycle + 1 >= r.loops) {
            Finish(r);
            return;
        }
        ++r.cycle;
        if (r.duration <= kTimeEpsilon) {
            r.elapsed = 0.0;
            break;  // an endless zero-length loop turns once per frame
        }
        r.elapsed = std::max(0.0, r.elapsed - r.duration);
    }
    ApplyProgress(r, r.duration > 0.0 ? r.elapsed / r.duration : 1.0);
    if (r.alive && r.onUpdate) r.onUpdate();
}

void TweenManager::Update() {
    ++busy_;
    const int64_t frame = Time::frameCount;
    const double scaled = Time::deltaTime;
    const double unscaled = Time::unscaledDeltaTime;
    // Tweens created during the pass are appended past `n` and wait for the next frame.
    const size_t n = active_.size();
    for (size_t i = 0; i < n && i < active_.size(); ++i) {
        // The records a few steps ahead, then what they point at (the
        // liveness flag, the driver, the target), so that the misses overlap.
        if (i + 2 * kPrefetchAhead < n) Prefetch(&records_[active_[i + 2 * kPrefetchAhead]], sizeof(TweenRecord));
        if (i + kPrefetchAhead < n) {
            const TweenRecord& ahead = records_[active_[i + kPrefetchAhead]];
            Prefetch(ahead.tokenFlag);
            Prefetch(ahead.driver.get(), 64);
            Prefetch(ahead.target);
        }
        TweenRecord& r = records_[active_[i]];
        if (!r.alive || r.paused || r.createdFrame == frame) continue;
        Advance(r, r.unscaled ? unscaled : scaled);
    }
    --busy_;
    Compact();
}

void TweenManager::CompleteRecord(TweenRecord& r) {
    ++busy_;
    if (!TargetAlive(r)) {
        Die(r);
    } else if (r.started || StartRecord(r)) {
        Finish(r);
    }
    --busy_;
}

int TweenManager::Kill(const void* target, bool complete) {
    if (!target) return 0;
    const TargetEntry* e = FindTarget(target);
    if (!e) return 0;
    // The tweens of the call, in creation order: callbacks run while they end
    // may add tweens to the target (those stay) or end some of these.
    std::vector<uint32_t> slots;
    slots.swap(killScratch_);  // a nested Kill gets a scratch of its own
    slots.clear();
    for (uint32_t s = e->head; s != kNoSlot; s = records_[s].nextOfTarget) slots.push_back(s);
    int count = 0;
    // Serials tell a record ended and reused during the loop from the one that was listed.
    const uint64_t lastSerial = nextSerial_;
    for (const uint32_t s : slots) {
        TweenRecord& r = records_[s];
        if (!r.alive || r.target != target || r.serial > lastSerial) continue;
        ++count;
        if (complete)
            CompleteRecord(r);
        else
            Die(r);
    }
    if (slots.capacity() >= killScratch_.capacity()) slots.swap(killScratch_);
    return count;
}

int TweenManager::KillAll() {
    int count = 0;
    for (uint32_t slot : active_) {
        TweenRecord& r = records_[slot];
        if (!r.alive) continue;
        ++count;
        Die(r);
    }
    Compact();
    return count;
}

bool TweenManager::IsTweening(const void* target) const {
    return target && const_cast<TweenManager*>(this)->FindTarget(target) != nullptr;
}

void TweenManager::Compact() {
    if (busy_ != 0 || endedSinceCompact_ == 0) return;
    ++busy_;  // releasing captures may run user destructors
    endedSinceCompact_ = 0;
    size_t out = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t slot = active_[i];
        if (aliveBySlot_[slot]) {
            active_[out++] = slot;
            continue;
        }
        TweenRecord& r = records_[slot];
        r.driver.reset();
        r.onComplete = nullptr;
        r.onUpdate = nullptr;
        r.token.reset();
        r.tokenFlag = nullptr;
        free_.push_back(slot);
    }
    active_.resize(out);
    --busy_;
}

// --- Tweener -----------------------------------------------------------------

TweenRecord* Tweener::Record() const { return manager_ ? manager_->Find(slot_, serial_) : nullptr; }

Tweener Tweener::SetEase(Ease ease) const {
    if (TweenRecord* r = Record()) r->ease = ease;
    return *this;
}

Tweener Tweener::SetDelay(float seconds) const {
    if (TweenRecord* r = Record()) r->delay = std::max(0.0f, seconds);
    return *this;
}

Tweener Tweener::SetLoops(int loops, LoopType type) const {
    if (TweenRecord* r = Record()) {
        r->loops = loops < 0 ? -1 : std::max(1, loops);
        r->loopType = type;
    }
    return *this;
}

Tweener Tweener::SetSpeedBased(bool on) const {
    if (TweenRecord* r = Record()) r->speedBased = on;
    return *this;
}

Tweener Tweener::SetUpdate(bool unscaledTime) const {
    if (TweenRecord* r = Record()) r->unscaled = unscaledTime;
    return *this;
}

Tweener Tweener::OnComplete(std::function<void()> fn) const {
    if (TweenRecord* r = Record()) r->onComplete = std::move(fn);
    return *this;
}

Tweener Tweener::OnUpdate(std::function<void()> fn) const {
    if (TweenRecord* r = Record()) r->onUpdate = std::move(fn);
    return *this;
}

Tweener Tweener::SetLookAhead(float ahead) const {
    if (TweenRecord* r = Record()) r->driver->SetLookAhead(ahead);
    return *this;
}

void Tweener::Kill(bool complete) const {
    if (TweenRecord* r = Record()) {
        if (complete)
            manager_->CompleteRecord(*r);
        else
            manager_->Die(*r);
    }
}

void Tweener::Complete() const { Kill(true); }

void Tweener::Pause() const {
    if (TweenRecord* r = Record()) r->paused = true;
}

void Tweener::Play() const {
    if (TweenRecord* r = Record()) r->paused = false;
}

bool Tweener::IsActive() const { return manager_ && manager_->Find(slot_, serial_) != nullptr; }

bool Tweener::IsPlaying() const {
    const TweenRecord* r = manager_ ? manager_->Find(slot_, serial_) : nullptr;
    return r && !r->paused;
}

}  // namespace engine
