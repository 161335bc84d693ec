/*
 * Passes each heap request of the program on to glibc's internal allocator after adding one to a
 * shared atomic counter. The C functions and the forms of operator new all call the `__libc_`
 * names directly, never each other, so one request is counted once. The count goes up before the
 * attempt, so a request that then fails is included; releases are not counted. While the trace
 * flag is set, the same counting step also prints the call stack.
 */
#include "AllocCounter.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <new>

// glibc's own allocator, under the names it keeps for programs that replace
// the public ones.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);
}

namespace {

std::atomic<long> g_allocs{0};
std::atomic<bool> g_trace{false};
// Set while a backtrace is being taken, so that whatever the unwinder
// allocates is not traced in turn.
thread_local bool t_tracing = false;

// Uses `write` and `backtrace_symbols_fd`, which put text straight on the descriptor, because
// stdio or `backtrace_symbols` could allocate and lead back here. A nested allocation returns at
// once: it is counted but not printed. Stacks deeper than 48 frames are cut off.
void Trace() {
    if (t_tracing) return;
    t_tracing = true;
    void* frames[48];
    const int n = backtrace(frames, 48);
    static constexpr char kHead[] = "--- allocation:\n";
    [[maybe_unused]] const ssize_t w = write(STDERR_FILENO, kHead, sizeof kHead - 1);
    backtrace_symbols_fd(frames, n, STDERR_FILENO);
    t_tracing = false;
}

void Count() {
    // Relaxed order is enough: the total must not lose an increment, but no other data is
    // published through it.
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (g_trace.load(std::memory_order_relaxed)) Trace();
}

void* Aligned(std::size_t align, std::size_t n) {
    Count();
    // Zero bytes are asked for as one, so a null result can only mean failure.
    return __libc_memalign(align, n ? n : 1);
}

// A zero-size new must still give a non-null pointer, hence the minimum of one byte.
void* NewOrThrow(std::size_t n) {
    Count();
    if (void* p = __libc_malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* AlignedNewOrThrow(std::size_t n, std::align_val_t align) {
    if (void* p = Aligned(static_cast<std::size_t>(align), n)) return p;
    throw std::bad_alloc();
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) {
    Count();
    return __libc_malloc(n);
}
void* calloc(std::size_t count, std::size_t n) {
    Count();
    // Both factors go through unmultiplied, which leaves the overflow check on their product to
    // glibc.
    return __libc_calloc(count, n);
}
// A resize may move the block: counted as an allocation, as its caller has
// to expect one. realloc(p, 0) only frees.
void* realloc(void* p, std::size_t n) {
    // `realloc(nullptr, 0)` acts as `malloc(0)`, so it counts.
    if (p == nullptr || n != 0) Count();
    return __libc_realloc(p, n);
}
void free(void* p) { __libc_free(p); }
void* aligned_alloc(std::size_t align, std::size_t n) { return Aligned(align, n); }
void* memalign(std::size_t align, std::size_t n) { return Aligned(align, n); }
void* valloc(std::size_t n) { return Aligned(4096, n); }
int posix_memalign(void** out, std::size_t align, std::size_t n) {
    // Accepts only powers of two no smaller than a pointer: 24 & 23 is 16, so 24 is refused, while
    // 32 & 31 is 0. A refused call is not counted and leaves `*out` untouched.
    if (align < sizeof(void*) || (align & (align - 1)) != 0) return EINVAL;
    void* p = Aligned(align, n);
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

}  // extern "C"

void* operator new(std::size_t n) { return NewOrThrow(n); }
void* operator new[](std::size_t n) { return NewOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    Count();
    return __libc_malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return AlignedNewOrThrow(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return AlignedNewOrThrow(n, a); }
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Aligned(static_cast<std::size_t>(a), n);
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Aligned(static_cast<std::size_t>(a), n);
}

// Plain and aligned blocks come from the same glibc heap, so every form of delete can ignore the
// size and alignment it is given.
void operator delete(void* p) noexcept { __libc_free(p); }
void operator delete[](void* p) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { __libc_free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { __libc_free(p); }

long bench::AllocCount() { return g_allocs.load(std::memory_order_relaxed); }

void bench::TraceAllocations(bool on) {
    if (on) {
        // The first backtrace loads the unwinder, which allocates: done here,
        // before tracing starts.
        void* frames[4];
        // Whatever this allocates is still counted, so turn tracing on before taking a first
        // reading of the count.
        backtrace(frames, 4);
    }
    g_trace.store(on, std::memory_order_relaxed);
}
