// A list that only grows, whose values never move: they live in blocks of
// 2^kChunkBits made whole at once, so that a reference stays good while the
// list grows under it (a tween's callback may add tweens while its record is
// in use), neighbours share cache lines, and finding value i is a shift and
// a mask. std::deque gives the same stability with blocks of 512 bytes
// (two tween records each) and a division to find one.
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

template <class T, std::size_t kChunkBits = 6>
class ChunkedList {
public:
    static constexpr std::size_t kChunk = std::size_t{1} << kChunkBits;

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](std::size_t i) { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const T& operator[](std::size_t i) const { return chunks_[i >> kChunkBits][i & (kChunk - 1)]; }

    // The next value, as T{} made it; a new block when the last one is full.
    T& emplace_back() {
        if (size_ == chunks_.size() * kChunk) chunks_.push_back(std::make_unique<T[]>(kChunk));
        return (*this)[size_++];
    }

private:
    std::vector<std::unique_ptr<T[]>> chunks_;
    std::size_t size_ = 0;
};

}  // namespace engine
