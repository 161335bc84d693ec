// Counts the heap allocations made through operator new, so a benchmark can
// report how many a frame makes. Linking this file replaces the global
// operator new/delete for the whole benchmark program.
#pragma once

namespace bench {

// Allocations made so far by the whole program.
long AllocCount();

}  // namespace bench
