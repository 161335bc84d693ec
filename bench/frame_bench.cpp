// One headless frame of the running game, with the heap allocations it makes
// (the frame loop should make none once it is steady).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "AllocCounter.h"
#include "FreshGame.h"
#include "app/GameHost.h"
#include "app/Options.h"
#include "platform/input/Input.h"

namespace {

void BM_HeadlessFrame(benchmark::State& state) {
    bench::ForgetPreviousGame();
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
    const long before = bench::AllocCount();
    for (auto _ : state) {
        host.Frame(1.0f / 60.0f);
        engine::Input::BeginFrame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(bench::AllocCount() - before) / static_cast<double>(frames ? frames : 1));
    host.Quit();
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_HeadlessFrame);

}  // namespace
