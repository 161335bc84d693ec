// Counts the heap allocations the whole benchmark program makes, so a
// benchmark can report how many a frame makes. Linking this file replaces the
// global operator new (every form, the aligned ones included) and the C
// allocation functions (malloc, calloc, realloc, aligned_alloc, memalign,
// posix_memalign, valloc), so that what SQLite, SDL or the C library allocate
// is counted as well as what C++ code does.
#pragma once

namespace bench {

// Allocations made so far by the whole program.
long AllocCount();

// While on, every allocation also prints a backtrace of where it was made to
// standard error (a debugging aid for finding what a frame allocates; the
// printing itself allocates nothing). Off by default.
void TraceAllocations(bool on);

}  // namespace bench
