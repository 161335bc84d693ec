#include "platform/prefs/SqliteBlockPool.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include <sqlite3.h>

namespace engine::SqliteBlockPool {

namespace {

// Every block starts with a header that holds its usable size; 16 bytes keep
// the caller's part aligned for any type.
constexpr std::size_t kHeader = 16;
// Size classes 32, 64, ..., 4096 bytes, and one for a page of the page
// cache with its header (a 4096-byte page takes a block of about 4.6 KB,
// handed out and back again at many commits).
constexpr int kPowerClasses = 8;
constexpr int kClasses = kPowerClasses + 1;
constexpr std::size_t kSmallest = 32;
constexpr std::size_t kLargestPower = kSmallest << (kPowerClasses - 1);
constexpr std::size_t kLargestPooled = kLargestPower + 1024;

struct FreeBlock {
    FreeBlock* next;
};

std::mutex g_mutex;
FreeBlock* g_free[kClasses] = {};
std::size_t g_systemBlocks = 0;

int ClassOf(std::size_t n) {
    if (n > kLargestPower) return kPowerClasses;
    int c = 0;
    while ((kSmallest << c) < n) ++c;
    return c;
}

std::size_t Usable(std::size_t n) {
    if (n <= kLargestPower) return kSmallest << ClassOf(n);
    if (n <= kLargestPooled) return kLargestPooled;
    return (n + 7) & ~std::size_t{7};
}

std::size_t& SizeOf(void* user) { return *reinterpret_cast<std::size_t*>(static_cast<char*>(user) - kHeader); }

void* Malloc(int bytes) {
    if (bytes <= 0) return nullptr;
    const std::size_t usable = Usable(static_cast<std::size_t>(bytes));
    if (usable <= kLargestPooled) {
        const std::lock_guard<std::mutex> lock(g_mutex);
        FreeBlock*& head = g_free[ClassOf(usable)];
        if (head != nullptr) {
            FreeBlock* block = head;
            head = block->next;
            return block;
        }
        ++g_systemBlocks;
    }
    char* raw = static_cast<char*>(std::malloc(usable + kHeader));
    if (raw == nullptr) return nullptr;
    void* user = raw + kHeader;
    SizeOf(user) = usable;
    return user;
}

void Free(void* user) {
    if (user == nullptr) return;
    const std::size_t usable = SizeOf(user);
    if (usable <= kLargestPooled) {
        const std::lock_guard<std::mutex> lock(g_mutex);
        FreeBlock*& head = g_free[ClassOf(usable)];
        FreeBlock* block = static_cast<FreeBlock*>(user);
        block->next = head;
        head = block;
        return;
    }
    std::free(static_cast<char*>(user) - kHeader);
}

int Size(void* user) { return user == nullptr ? 0 : static_cast<int>(SizeOf(user)); }

void* Realloc(void* user, int bytes) {
    if (user == nullptr) return Malloc(bytes);
    if (bytes <= 0) {
        Free(user);
        return nullptr;
    }
    const std::size_t have = SizeOf(user);
    if (static_cast<std::size_t>(bytes) <= have) return user;
    void* grown = Malloc(bytes);
    if (grown == nullptr) return nullptr;
    std::memcpy(grown, user, have);
    Free(user);
    return grown;
}

int Roundup(int bytes) { return bytes <= 0 ? bytes : static_cast<int>(Usable(static_cast<std::size_t>(bytes))); }

int Init(void*) { return SQLITE_OK; }
void Shutdown(void*) {}

} // namespace

bool Install() {
    static const bool installed = [] {
        static const sqlite3_mem_methods methods = {&Malloc, &Free, &Realloc, &Size, &Roundup, &Init, &Shutdown,
                                                    nullptr};
        // SQLITE_MISUSE once SQLite has started: it keeps its own allocator.
        return sqlite3_config(SQLITE_CONFIG_MALLOC, &methods) == SQLITE_OK;
    }();
    return installed;
}

// Before main, so that no other use of SQLite can start it first.
[[maybe_unused]] const bool g_installedAtStart = Install();

std::size_t SystemBlocks() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_systemBlocks;
}

} // namespace engine::SqliteBlockPool
