#include "platform/tween/RoutineRunner.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <new>

#include <fmt/core.h>

#include "platform/time/Time.h"
#include "platform/tween/TweenTime.h"

namespace engine {

using tweentime::IsEmptyToken;
using tweentime::kTimeEpsilon;

namespace {

bool SameOwner(const std::weak_ptr<bool>& a, const std::weak_ptr<bool>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

bool TokenDead(const std::weak_ptr<bool>& w) {
    const auto p = w.lock();
    return !p || !*p;
}

void PrintError(const std::string& name, std::exception_ptr error) {
    std::string what = "unknown exception";
    try {
        if (error) std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    fmt::print(stderr, "routine '{}' stopped by an exception: {}\n", name, what);
}
// Routine frames are kept by size class when their routine ends and handed
// out again: blocks of up to kPooledFrameMax bytes, in steps of kFrameGrain,
// kept for the whole run like the tweens' drivers. Main thread only.
constexpr std::size_t kFrameGrain = 64;
constexpr std::size_t kPooledFrameMax = 4096;
struct FreeFrame {
    FreeFrame* next;
};
FreeFrame* g_freeFrames[kPooledFrameMax / kFrameGrain] = {};

std::size_t FrameClass(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kFrameGrain; }

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    if (size > kPooledFrameMax) return ::operator new(size);
    const std::size_t c = FrameClass(size);
    if (FreeFrame* frame = g_freeFrames[c]) {
        g_freeFrames[c] = frame->next;
        return frame;
    }
    return ::operator new((c + 1) * kFrameGrain);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    if (size > kPooledFrameMax) {
        ::operator delete(frame);
        return;
    }
    const std::size_t c = FrameClass(size);
    g_freeFrames[c] = ::new (frame) FreeFrame{g_freeFrames[c]};
}

// Never destroyed: objects torn down at exit after the function statics (the
// flying bonus of the main screen among them) still cancel their delayed calls.
RoutineRunner& RoutineRunner::Get() {
    static auto* r = new RoutineRunner();
    return *r;
}

RoutineRunner::RoutineRunner() : onError_(PrintError) {}

void RoutineRunner::SetErrorHandler(ErrorHandler handler) {
    onError_ = handler ? std::move(handler) : ErrorHandler(PrintError);
}

RoutineHandle RoutineRunner::Start(Routine routine, std::string name, std::weak_ptr<bool> ownerToken) {
    if (!routine.Valid() || routine.Done()) return {};
    const bool hasOwner = !IsEmptyToken(ownerToken);
    if (hasOwner && TokenDead(ownerToken)) return {};
    Routine::promise_type& p = routine.h_.promise();
    p.ownState.leaf = routine.h_;
    Entry e;
    e.id = ++nextId_;
    e.name = std::move(name);
    if (hasOwner) e.ownerFlag = ownerToken.lock().get();
    e.owner = std::move(ownerToken);
    e.routine = std::move(routine);
    const uint64_t id = e.id;
    // Registered before the first step so that the step can find and stop itself.
    entries_.push_back(std::move(e));
    Resume(entries_.size() - 1);
    Compact();
    return {id};
}

void RoutineRunner::Resume(size_t index) {
    Routine::Handle root = entries_[index].routine.h_;
    Routine::State& state = root.promise().ownState;
    state.kind = Routine::WaitKind::None;
    state.until = nullptr;
    const uint64_t previous = current_;
    current_ = entries_[index].id;
    ++busy_;
    state.leaf.resume();  // exceptions stay inside: unhandled_exception keeps them
    --busy_;
    current_ = previous;
    // entries_ may have grown (and moved) during the step; the index still holds.
    if (!root.done()) {
        entries_[index].wait = state;
        return;
    }
    MarkStopped(entries_[index]);
    if (std::exception_ptr error = root.promise().error) Report(index, error);
}

void RoutineRunner::Report(size_t index, std::exception_ptr error) {
    const std::string name = entries_[index].name;
    ++busy_;
    if (onError_) onError_(name, error);
    --busy_;
}

bool RoutineRunner::OwnerGone(const Entry& e) const { return e.ownerFlag && (e.owner.expired() || !*e.ownerFlag); }

bool RoutineRunner::IsDue(size_t index, double dt, double unscaledDt) {
    Routine::State& s = entries_[index].wait;
    if (s.sinceFrame == Time::frameCount) return false;  // began this frame
    switch (s.kind) {
        case Routine::WaitKind::None:
        case Routine::WaitKind::NextFrame:
            return true;
        case Routine::WaitKind::Seconds:
            s.elapsed += dt;
            return s.elapsed + kTimeEpsilon >= s.seconds;
        case Routine::WaitKind::SecondsRealtime:
            s.elapsed += unscaledDt;
            return s.elapsed + kTimeEpsilon >= s.seconds;
        case Routine::WaitKind::Until: {
            const std::function<bool()>* until = s.until;
            bool due = true;
            try {
                ++busy_;
                due = !until || !*until || (*until)();
                --busy_;
            } catch (...) {
                --busy_;
                MarkStopped(entries_[index]);
                Report(index, std::current_exception());
                return false;
            }
            return due && !entries_[index].stopped;
        }
    }
    return true;
}

void RoutineRunner::Update() {
    ++busy_;
    const double dt = Time::deltaTime;
    const double unscaledDt = Time::unscaledDeltaTime;
    // Routines started during the pass are appended past `n`; their first step
    // already ran and their waits begin in this frame.
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        if (entries_[i].stopped) continue;
        if (OwnerGone(entries_[i])) {
            MarkStopped(entries_[i]);
            continue;
        }
        if (IsDue(i, dt, unscaledDt)) Resume(i);
    }
    --busy_;
    Compact();
}

bool RoutineRunner::Stop(RoutineHandle handle) {
    if (!handle.IsValid()) return false;
    for (Entry& e : entries_) {
        if (e.id != handle.id) continue;
        if (e.stopped) return false;
        MarkStopped(e);
        Compact();
        return true;
    }
    return false;
}

int RoutineRunner::StopByName(std::string_view name) {
    if (name.empty()) return 0;
    int count = 0;
    for (Entry& e : entries_)
        if (!e.stopped && e.name == name) {
            MarkStopped(e);
            ++count;
        }
    Compact();
    return count;
}

int RoutineRunner::StopOwner(const std::weak_ptr<bool>& ownerToken) {
    if (IsEmptyToken(ownerToken)) return 0;
    int count = 0;
    for (Entry& e : entries_)
        if (!e.stopped && e.ownerFlag && SameOwner(e.owner, ownerToken)) {
            MarkStopped(e);
            ++count;
        }
    Compact();
    return count;
}

int RoutineRunner::StopAll() {
    int count = 0;
    for (Entry& e : entries_)
        if (!e.stopped) {
            MarkStopped(e);
            ++count;
        }
    Compact();
    return count;
}

bool RoutineRunner::IsRunning(RoutineHandle handle) const {
    if (!handle.IsValid()) return false;
    for (const Entry& e : entries_)
        if (e.id == handle.id) return !e.stopped && !OwnerGone(e);
    return false;
}

int RoutineRunner::Count() const {
    int count = 0;
    for (const Entry& e : entries_)
        if (!e.stopped && !OwnerGone(e)) ++count;
    return count;
}

void RoutineRunner::MarkStopped(Entry& e) {
    if (e.stopped) return;
    e.stopped = true;
    ++stoppedSinceCompact_;
}

void RoutineRunner::Compact() {
    if (busy_ != 0 || stoppedSinceCompact_ == 0) return;
    ++busy_;  // freeing a frame runs destructors of its locals
    for (Entry& e : entries_)
        if (e.stopped && e.routine.Valid()) graveyard_.push_back(std::move(e.routine));
    emptySlots_ += stoppedSinceCompact_;
    stoppedSinceCompact_ = 0;
    // The emptied entries are dropped, keeping the order of the rest, once
    // they are a quarter of the list: dropping one moves every entry after
    // it, and a delayed call in play ends about every frame.
    if (emptySlots_ * 4 >= entries_.size()) {
        entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.stopped; }),
                       entries_.end());
        emptySlots_ = 0;
    }
    graveyard_.clear();
    --busy_;
}

}  // namespace engine
