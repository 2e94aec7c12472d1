// The running application through the day, started from its bundle with a fresh simulated Mac
// (on $DISPLAY, else offscreen): its CPU over a minute idle with the paper screen on (target
// 0.1 % of one core: the prompt watch checks twice a second, nothing else may spin), and the
// time from a hot-key press to the engine's first reaction and to the first change of the look
// on the system (target 60 ms).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "AppRun.h"
#include "host/State.h"
#include "host/Verbs.h"
#include "platform/Defaults.h"

namespace {

using Clock = std::chrono::steady_clock;

// The application idling with the look on screen only (no first-launch panel), once the start's
// fade and its first announcement have run out.
class Run : public mirlbench::AppRun {
public:
    Run() { skipFirstPanel(); }

    bool launch() {
        if (!AppRun::launch() || !waitForFirstApply()) return false;
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return true;
    }

    std::optional<bool> enabledSaved() const {
        auto domain = platform::Defaults::suite("app.mirl.Screen");
        const auto value = domain ? domain->object("enabled") : std::nullopt;
        if (!value || !value->asBool()) return std::nullopt;
        return *value->asBool();
    }
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void BM_IdleCpuOver60s(benchmark::State& state) {
    double percent = 0;
    for (auto _ : state) {
        Run run;
        if (!run.launch()) {
            state.SkipWithError("the application did not apply its look");
            return;
        }
        const double before = run.cpuSeconds();
        std::this_thread::sleep_for(std::chrono::seconds(60));
        percent = (run.cpuSeconds() - before) / 60.0 * 100.0;
    }
    state.counters["cpu_percent_of_core"] = percent;
}
BENCHMARK(BM_IdleCpuOver60s)->Unit(benchmark::kSecond)->Iterations(1);

// The simulated Mac's press, as `mirl-host hotkey` makes it; the application hears it through
// its watch of the state file, as it hears every system event.
void BM_HotKeyToFirstChange(benchmark::State& state) {
    Run run;
    if (!run.launch()) {
        state.SkipWithError("the application did not apply its look");
        return;
    }
    std::vector<double> reactions, looks;
    for (auto _ : state) {
        const bool wasOn = run.enabledSaved().value_or(true);
        const host::Json shown = host::read()["filters"];
        const auto pressed = Clock::now();
        host::verbs::hotKey();
        bool reacted = false;
        const auto deadline = pressed + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            if (!reacted && run.enabledSaved() != wasOn) {
                reacted = true;
                reactions.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - pressed).count());
            }
            if (host::read()["filters"] != shown) break;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        const double elapsed = std::chrono::duration<double>(Clock::now() - pressed).count();
        looks.push_back(elapsed * 1000);
        state.SetIterationTime(elapsed);
        // The fade runs out before the next press.
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // The engine saves "enabled" in the same pass that takes the grain off the overlay; the
    // colour filters follow at the fade's first step.
    state.counters["median_press_to_engine_ms"] = median(reactions);
    state.counters["median_press_to_look_ms"] = median(looks);
}
BENCHMARK(BM_HotKeyToFirstChange)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
