// The cost of one stand-in call as the fade step makes it: a MediaAccessibility setter (one
// locked read-modify-write of the state file) and a getter (one read), on a temporary root.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempRoot.h"
#include "platform/Forms.h"
#include "platform/Loader.h"

namespace {

namespace fs = std::filesystem;
namespace loader = platform::loader;
namespace forms = platform::forms;

using mirlbench::TempRoot;

template <typename Form>
Form lookup(const char* name) {
    auto* address = loader::symbol(loader::open(forms::kMediaAccessibilityPath, RTLD_NOW), name);
    if (!address) std::abort();
    return reinterpret_cast<Form>(address);
}

void BM_SetWarmthIntensity(benchmark::State& state) {
    TempRoot root;
    auto set = lookup<platform::forms::MASetIntensity>("MADisplayFilterPrefSetWarmthIntensity");
    double warmth = 0;
    for (auto _ : state) {
        // A new value each time, as in a fade: every call really writes.
        warmth = warmth < 0.9 ? warmth + 0.001 : 0;
        set(warmth);
    }
}
BENCHMARK(BM_SetWarmthIntensity)->Repetitions(10)->DisplayAggregatesOnly(true);

// The fade writes some values unchanged at every step (the filter type, for one).
void BM_SetWarmthIntensityUnchanged(benchmark::State& state) {
    TempRoot root;
    auto set = lookup<platform::forms::MASetIntensity>("MADisplayFilterPrefSetWarmthIntensity");
    set(0.4);
    for (auto _ : state) set(0.4);
}
BENCHMARK(BM_SetWarmthIntensityUnchanged)->Repetitions(10)->DisplayAggregatesOnly(true);

void BM_GetWarmthIntensity(benchmark::State& state) {
    TempRoot root;
    lookup<platform::forms::MASetIntensity>("MADisplayFilterPrefSetWarmthIntensity")(0.4);
    auto get = lookup<platform::forms::MAGetIntensity>("MADisplayFilterPrefGetWarmthIntensity");
    for (auto _ : state) benchmark::DoNotOptimize(get());
}
BENCHMARK(BM_GetWarmthIntensity)->Repetitions(10)->DisplayAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
