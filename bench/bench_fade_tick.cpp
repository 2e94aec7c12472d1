// One tick of the look's fade, engine and system work together: the step's arithmetic, the
// colour filters, Night Shift when it moved enough, and the overlay's matte. A fade ticks every
// 50 ms; a tick must stay under 1 ms. Runs on Qt's offscreen platform over a temporary simulated
// Mac, fading ember mode on and off (so Night Shift is sent on the way).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QuietQt.h"
#include "engine/Engine.h"
#include "platform/Bundle.h"
#include "system/Domain.h"

namespace {

void BM_FadeTick(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    setenv("MIRL_HOST", root.c_str(), 1);
    platform::bundle::setMainIdentifierForTesting(Domain::name);
    platform::Defaults store = Domain::open();
    store.set("mode", "ember");
    {
        Engine engine(store);
        bool on = true;
        engine.apply({.fade = true, .save = false});
        for (auto _ : state) {
            if (!engine.fading()) {
                state.PauseTiming();
                on = !on;
                engine.setEnabled(on);
                state.ResumeTiming();
            }
            engine.fadeTick();
        }
    }
    unsetenv("MIRL_HOST");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

BENCHMARK(BM_FadeTick)->Unit(benchmark::kMicrosecond)->Repetitions(10)->DisplayAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    mirlbench::quietQt();
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
