// Asks the processor for memory a loop will read a few steps later. The
// per-frame passes walk objects scattered over the heap (each pooled plane's
// objects, components and tweens sit wherever they were first made); fetching
// a few ahead lets their cache misses overlap instead of waiting one by one.
// A hint only: it never faults, not even on a null or stale pointer.
#pragma once

namespace engine {

inline void Prefetch(const void* p) { __builtin_prefetch(p, 0, 3); }
// `bytes` from `p` on, one hint per cache line.
inline void Prefetch(const void* p, unsigned bytes) {
    const char* c = static_cast<const char*>(p);
    for (unsigned off = 0; off < bytes; off += 64) __builtin_prefetch(c + off, 0, 3);
}

}  // namespace engine
