// The whole application, started from its bundle (on $DISPLAY, else offscreen) with a fresh
// simulated Mac: how long from the launch until the look first reaches the system (target
// 300 ms), and how much memory it holds once it has settled (after 10 s; target 40 MB), with the
// panel open (a first launch opens it by itself) and with it never opened.
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include "AppRun.h"

namespace {

using Clock = std::chrono::steady_clock;
using Run = mirlbench::AppRun;

void BM_LaunchToFirstApply(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        const auto start = Clock::now();
        if (!run.launch() || !run.waitForFirstApply()) {
            state.SkipWithError("the application did not apply its look");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LaunchToFirstApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// state.range(0): 1 with the panel open, 0 with the panel never opened.
void BM_ResidentMemoryAfter10s(benchmark::State& state) {
    const bool panelOpen = state.range(0) != 0;
    double megabytes = 0;
    for (auto _ : state) {
        Run run;
        if (!panelOpen) run.skipFirstPanel();
        if (!run.launch() || !run.waitForFirstApply()) {
            state.SkipWithError("the application did not apply its look");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(10));
        megabytes = run.residentMegabytes();
    }
    state.counters["resident_MB"] = megabytes;
}
BENCHMARK(BM_ResidentMemoryAfter10s)
    ->ArgName("panel_open")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
