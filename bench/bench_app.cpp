// The whole application, started from its bundle (on $DISPLAY, else offscreen) with a fresh
// simulated Mac: how long from the launch until the look first reaches the system (target
// 300 ms), and how much memory it holds once it has settled (after 10 s; target 40 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "host/State.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kApp = fs::path(MIRL_BUNDLE_DIR) / "Contents/MacOS/Mirl Tove";

// A fresh simulated Mac for one run, and the application on it.
class Run {
public:
    Run() {
        std::string pattern = (fs::temp_directory_path() / "mirl-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
        ::setenv("MIRL_HOST", root_.c_str(), 1);
        // On the display when there is one, else on the offscreen platform.
        if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        fresh_ = host::read()["filters"];
    }
    ~Run() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
        std::error_code ec;
        fs::remove_all(root_, ec);
        ::unsetenv("MIRL_HOST");
    }
    bool ok() const { return !root_.empty(); }

    bool launch() {
        const std::string path = kApp.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        return started;
    }

    // Waits until the colour filters leave their fresh state; false after 10 s.
    bool waitForFirstApply() {
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (host::read()["filters"] == fresh_) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }

    // VmRSS of the application, in MB.
    double residentMegabytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
        return 0;
    }

private:
    std::string root_;
    pid_t pid_ = -1;
    host::Json fresh_;
};

void BM_LaunchToFirstApply(benchmark::State& state) {
    for (auto _ : state) {
        Run run;
        const auto start = Clock::now();
        if (!run.ok() || !run.launch() || !run.waitForFirstApply()) {
            state.SkipWithError("the application did not apply its look");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}
BENCHMARK(BM_LaunchToFirstApply)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ResidentMemoryAfter10s(benchmark::State& state) {
    double megabytes = 0;
    for (auto _ : state) {
        Run run;
        if (!run.ok() || !run.launch() || !run.waitForFirstApply()) {
            state.SkipWithError("the application did not apply its look");
            return;
        }
        std::this_thread::sleep_for(std::chrono::seconds(10));
        megabytes = run.residentMegabytes();
    }
    state.counters["resident_MB"] = megabytes;
}
BENCHMARK(BM_ResidentMemoryAfter10s)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
