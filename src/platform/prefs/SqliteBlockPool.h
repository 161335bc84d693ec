#pragma once
// The memory SQLite runs on. The system SQLite is built without lookaside
// memory, so every step of a statement mallocs its cursors and record buffers
// anew and frees them at the reset: a frame's commit of the store cost a few
// heap allocations each time. The pool keeps SQLite's freed small blocks on
// lists by size class and hands them out again, so commits in play allocate
// nothing once the first ones have filled the lists. The page cache's
// blocks (a page and its header) are kept the same way; only larger ones go
// to the system.

#include <cstddef>

namespace engine::SqliteBlockPool {

// Makes SQLite take its memory from the pool. Only possible before SQLite's
// first use in the process; later calls, and a call after SQLite has started,
// change nothing. Returns whether the pool is in use.
bool Install();

// Blocks of the pooled sizes taken from the system since the start.
std::size_t SystemBlocks();

} // namespace engine::SqliteBlockPool
