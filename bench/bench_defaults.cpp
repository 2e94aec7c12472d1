// The cost of one durable defaults write (lock, read, parse, change, write, rename) and of one
// read (read and parse), on a domain the size of the engine's settings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/Defaults.h"

namespace {

platform::Defaults settings() {
    auto d = platform::Defaults::suite("bench.mirl.Screen");
    // Without the domain there is nothing to measure, so the program ends here instead of
    // dereferencing an empty result.
    if (!d) std::abort();
    return *d;
}

// Puts all the keys in through one update, so both benchmarks work on a full domain; the read
// benchmark needs "tint" to be among them.
void fillLikeTheEngine(platform::Defaults& d) {
    d.update([](plist::Dict& dict) {
        dict["enabled"] = true;
        dict["mode"] = "paper";
        dict["grayscale"] = true;
        dict["grayLevel"] = 1.0;
        dict["colorLevel"] = 0.55;
        dict["tint"] = 0.25;
        dict["ink"] = 0.25;
        dict["cotton"] = 0.5;
        dict["autoSchedule"] = false;
        dict["dayHour"] = 7;
        dict["dayMode"] = "paper";
        dict["eveningHour"] = 18;
        dict["nightHour"] = 22;
        dict["eveningMode"] = "amber";
        dict["nightMode"] = "ember";
        dict["toveNoDither"] = false;
        dict["lastPeriod"] = "day";
        dict["lastPeriodAt"] = plist::Date::now();
        dict["paperPauseApps"] = plist::Dict{{"com.example.Player", "Player"}};
    });
}

// Filling happens before the loop and stays out of the timing.
void BM_DefaultsSetReal(benchmark::State& state) {
    auto d = settings();
    fillLikeTheEngine(d);
    double tint = 0;
    for (auto _ : state) {
        // The first set replaces the filled 0.25 with 0.001; after about a thousand steps the
        // value reaches 1 and drops back to 0.
        tint = tint >= 1 ? 0 : tint + 0.001;  // a new value each time, so every set writes
        d.set("tint", tint);
    }
}
BENCHMARK(BM_DefaultsSetReal)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

void BM_DefaultsRead(benchmark::State& state) {
    auto d = settings();
    fillLikeTheEngine(d);
    // DoNotOptimize keeps the compiler from discarding the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(d.object("tint"));
}
BENCHMARK(BM_DefaultsRead)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    std::string pattern = (std::filesystem::temp_directory_path() / "mirl-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so from here on pattern holds the real directory's path,
    // which MIRL_HOST and the removal both use.
    if (!mkdtemp(pattern.data())) return 1;
    setenv("MIRL_HOST", pattern.c_str(), 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    // With the error code, a failed removal doesn't throw.
    std::filesystem::remove_all(pattern, ec);
    return 0;
}
