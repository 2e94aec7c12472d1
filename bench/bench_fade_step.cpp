// The system work of one fade step: the filters follow the warmth and Night Shift its strength.
// A fade runs a step every 50 ms; this work must stay under 1 ms.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "system/SystemColor.h"

namespace {

void BM_FadeStep(benchmark::State& state) {
    std::string root = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    if (!mkdtemp(root.data())) {
        state.SkipWithError("mkdtemp failed");
        return;
    }
    setenv("MIRL_HOST", root.c_str(), 1);

    int step = 0;
    for (auto _ : state) {
        // A fade from no warmth to full, 20 steps a second, wrapping round.
        const double t = (step++ % 40) / 40.0;
        SystemColor::apply({.grayscale = true, .warmth = t, .grayLevel = 0.6});
        SystemColor::setNightShift(static_cast<float>(0.1 + 0.8 * t));
    }

    unsetenv("MIRL_HOST");
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}

BENCHMARK(BM_FadeStep)->Unit(benchmark::kMicrosecond)->Repetitions(10)->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
