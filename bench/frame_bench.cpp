// One headless frame of the running game, with the heap allocations it makes
// (the frame loop should make none once it is steady).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>

#include "app/GameHost.h"
#include "app/Options.h"
#include "platform/input/Input.h"

namespace {
std::atomic<long> g_allocs{0};
}

void* operator new(std::size_t n) {
    g_allocs.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

void BM_HeadlessFrame(benchmark::State& state) {
    char tmpl[] = "/tmp/ar-bench-XXXXXX";
    const std::string dir = mkdtemp(tmpl);
    Options o;
    o.headless = true;
    o.dataDir = dir;
    GameHost host(o);
    std::string error;
    if (!host.Boot(error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 120; ++i) host.Frame(1.0f / 60.0f);  // start-up and warm caches
    long frames = 0;
    const long before = g_allocs.load();
    for (auto _ : state) {
        host.Frame(1.0f / 60.0f);
        engine::Input::BeginFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(g_allocs.load() - before) / static_cast<double>(frames ? frames : 1));
    host.Quit();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
