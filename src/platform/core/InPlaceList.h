// Up to N values held in place, for a list that is looked up once and read
// often (a button's canvas groups, an animator's alpha targets): filling it
// never allocates. One value too many is not kept; the list says it
// overflowed, and its owner then takes its slower path (walking the tree at
// each use) until the list is cleared and filled again.
#pragma once
#include <array>
#include <cstddef>

namespace engine {

template <class T, std::size_t N>
class InPlaceList {
public:
    static constexpr std::size_t kCapacity = N;

    // False when the list is full (then it has overflowed, and keeps the
    // first N).
    bool push_back(const T& value) {
        if (count_ == N) {
            overflowed_ = true;
            return false;
        }
        items_[count_++] = value;
        return true;
    }
    // Empty again, the overflow forgotten.
    void clear() {
        count_ = 0;
        overflowed_ = false;
    }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    bool overflowed() const { return overflowed_; }

    const T& operator[](std::size_t i) const { return items_[i]; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + count_; }

private:
    std::array<T, N> items_{};
    std::size_t count_ = 0;
    bool overflowed_ = false;
};

}  // namespace engine
