// The message bus: a post to a few handlers, with and without arguments.
#include <benchmark/benchmark.h>

#include "core/GameEnums.h"
#include "core/Send.h"

namespace {

struct Sink {
    double total = 0;
    void OnGold(MsgArgs) { total += 1; }
    void OnMission(MsgArgs a) { total += ArgAt(a, 1).As<double>(); }
};

void BM_SendNoArgs(benchmark::State& state) {
    Sink s[3];
    for (int i = 0; i < 3; ++i) Send::RegisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&s[i], &Sink::OnGold, 1));
    for (auto _ : state) Send::SendMsg(SendType::GoldChange);
    benchmark::DoNotOptimize(s[0].total);
    for (int i = 0; i < 3; ++i) Send::UnregisterMsg(SendType::GoldChange, BroadcastCallBack::Of(&s[i], &Sink::OnGold, 1));
}
BENCHMARK(BM_SendNoArgs);

void BM_SendThreeArgs(benchmark::State& state) {
    Sink s[3];
    for (int i = 0; i < 3; ++i)
        Send::RegisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(&s[i], &Sink::OnMission, 2));
    for (auto _ : state) Send::Post(SendType::MissionValueAdd, MissionType::Earn, 12.5, int32_t{0});
    benchmark::DoNotOptimize(s[0].total);
    // The sinks live on this stack: later benchmarks' games post this message too.
    for (int i = 0; i < 3; ++i)
        Send::UnregisterMsg(SendType::MissionValueAdd, BroadcastCallBack::Of(&s[i], &Sink::OnMission, 2));
}
BENCHMARK(BM_SendThreeArgs);

}  // namespace
