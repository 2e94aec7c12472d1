// The running application through the day, started from its bundle with a fresh simulated Mac
// (on $DISPLAY, else offscreen): its CPU over a minute idle with the paper screen on (target
// 0.1 % of one core: the prompt watch checks twice a second, nothing else may spin), and the
// time from a hot-key press to the engine's first reaction and to the first change of the look
// on the system (target 60 ms).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "host/State.h"
#include "host/Verbs.h"
#include "platform/Defaults.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const fs::path kApp = fs::path(MIRL_BUNDLE_DIR) / "Contents/MacOS/Mirl Tove";

class Run {
public:
    Run() {
        std::string pattern = (fs::temp_directory_path() / "mirl-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) root_ = pattern;
        ::setenv("MIRL_HOST", root_.c_str(), 1);
        if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        fresh_ = host::read()["filters"];
        // No first-launch panel: the application idles with the look on screen only.
        if (auto domain = platform::Defaults::suite("app.mirl.Screen"))
            domain->set("toveOpened", true);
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

    bool launch() {
        if (root_.empty()) return false;
        const std::string path = kApp.string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        if (!started) return false;
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (host::read()["filters"] == fresh_) {
            if (Clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // The start's fade and the first announcement run out.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        return true;
    }

    // User and system CPU time of the application so far, in seconds.
    double cpuSeconds() const {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/stat");
        std::string stat((std::istreambuf_iterator<char>(in)), {});
        const auto close = stat.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(stat.substr(close + 2));
        std::string field;
        double ticks = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14 || i == 15) ticks += std::stod(field);
            if (i == 15) break;
        }
        return ticks / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }

    std::optional<bool> enabledSaved() const {
        auto domain = platform::Defaults::suite("app.mirl.Screen");
        const auto value = domain ? domain->object("enabled") : std::nullopt;
        if (!value || !value->asBool()) return std::nullopt;
        return *value->asBool();
    }

private:
    std::string root_;
    pid_t pid_ = -1;
    host::Json fresh_;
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
