// One system-prompt check on a simulated Mac with 500 processes and 100 windows: the steady
// state the half-second prompt timer sees while the overlay shows (every process classified
// already, a few still launching, an authentication service running, so the full window list is
// read too), and the first check that classifies every process.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "TempRoot.h"
#include "engine/SecurePrompts.h"
#include "host/State.h"

namespace {

namespace fs = std::filesystem;
using host::Json;

using mirlbench::TempRoot;

// 500 processes: system daemons, applications, ten still launching through xpcproxy, an
// authorisation agent without windows and an authentication service; 100 windows of them.
void populate() {
    Json processes = Json::array();
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    for (int pid = 100; pid < 600; ++pid) {
        std::string path;
        if (pid == 100)
            path =
                "/System/Library/Frameworks/Security.framework/Versions/A/MachServices/"
                "SecurityAgent.bundle/Contents/MacOS/SecurityAgent";
        else if (pid == 101)
            path =
                "/System/Library/Frameworks/LocalAuthentication.framework/Support/"
                "LocalAuthenticationRemoteService.xpc/Contents/MacOS/"
                "LocalAuthenticationRemoteService";
        else if (pid < 112)
            path = "/usr/libexec/xpcproxy";
        else if (pid % 3 == 0)
            path = "/Applications/App" + std::to_string(pid) + ".app/Contents/MacOS/App";
        else
            path = "/System/Library/PrivateFrameworks/Daemon" + std::to_string(pid) +
                   ".framework/Versions/A/Resources/daemon" + std::to_string(pid);
        processes.push_back({{"pid", pid}, {"path", path}, {"startTime", now - 3600}});
    }
    Json windows = Json::array();
    for (int i = 0; i < 100; ++i) {
        windows.push_back(
            {{"ownerPID", 200 + 3 * i},
             {"number", 1000 + i},
             {"layer", i % 10 == 0 ? 25 : 0},
             {"alpha", 1.0},
             {"onScreen", i % 4 != 0},
             {"bounds", {{"X", 10 * i}, {"Y", 20}, {"Width", 800}, {"Height", 600}}}});
    }
    host::update([&](Json& state) {
        state["processes"] = processes;
        state["windows"] = windows;
    });
}

void BM_PromptCheckSteady(benchmark::State& state) {
    TempRoot root;
    populate();
    SecurePrompts::Detector detector;
    SecurePrompts::PlatformProbe probe;
    detector.promptShowing(probe, std::chrono::system_clock::now());
    for (auto _ : state)
        benchmark::DoNotOptimize(detector.promptShowing(probe, std::chrono::system_clock::now()));
}
BENCHMARK(BM_PromptCheckSteady)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

void BM_PromptCheckFirst(benchmark::State& state) {
    TempRoot root;
    populate();
    SecurePrompts::PlatformProbe probe;
    for (auto _ : state) {
        SecurePrompts::Detector detector;
        benchmark::DoNotOptimize(detector.promptShowing(probe, std::chrono::system_clock::now()));
    }
}
BENCHMARK(BM_PromptCheckFirst)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(10)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
