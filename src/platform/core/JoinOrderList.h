// A per-frame list of effects (particle systems, animators) in the order
// they joined, with joining and leaving in constant time: a member keeps its
// place in a ListSlot of its own, a leaver leaves a gap, and the gaps are
// closed, order kept, once they make up half of the list. Thousands of
// planes each with a trail join and leave as they take off and land; a
// search of the list at each of those grew with the planes in the air.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

// A member's place in a JoinOrderList; a copy (a cloned component) starts
// outside any list.
struct ListSlot {
    int index = -1;
    ListSlot() = default;
    ListSlot(const ListSlot&) {}
    ListSlot& operator=(const ListSlot&) { return *this; }
    bool InList() const { return index >= 0; }
};

template <class T>
class JoinOrderList {
public:
    // `slot` is the member's own; joining twice changes nothing.
    void Join(T* item, ListSlot& slot) {
        if (slot.InList()) return;
        // Room for twice the members: the storage grows only when the
        // members reach a new high, as a plain list's would, and a full list
        // is at least half gaps, closed at most once per as many joins.
        if (2 * (count_ + 1) > items_.capacity()) {
            items_.reserve(std::max({2 * items_.capacity(), 2 * (count_ + 1), kCloseAt}));
            // The walk's copy grows with it, never in a walk.
            walk_.reserve(items_.capacity());
        }
        if (items_.size() == items_.capacity()) CloseGaps();
        slot.index = static_cast<int>(items_.size());
        items_.push_back({item, &slot});
        ++count_;
    }
    void Leave(ListSlot& slot) {
        if (!slot.InList()) return;
        items_[static_cast<size_t>(slot.index)] = {};
        slot.index = -1;
        --count_;
        if (items_.size() >= kCloseAt && count_ * 2 < items_.size()) CloseGaps();
    }
    // The members in joining order, copied for a frame step to walk by
    // index: members may join or leave while it runs (a leaver stays in the
    // copy, so the step checks each one it reaches). The copy keeps its
    // storage, which grows as the list does, not during a step.
    const std::vector<T*>& Snapshot() {
        walk_.clear();
        for (const Entry& e : items_)
            if (e.item) walk_.push_back(e.item);
        return walk_;
    }
    size_t size() const { return count_; }

private:
    struct Entry {
        T* item = nullptr;
        ListSlot* slot = nullptr;
    };
    static constexpr size_t kCloseAt = 16;
    void CloseGaps() {
        size_t out = 0;
        for (const Entry& e : items_)
            if (e.item) {
                e.slot->index = static_cast<int>(out);
                items_[out++] = e;
            }
        items_.resize(out);
    }

    std::vector<Entry> items_;
    std::vector<T*> walk_;
    size_t count_ = 0;
};

}  // namespace engine
