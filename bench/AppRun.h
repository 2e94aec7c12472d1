#pragma once
// The whole application, started from its bundle (on $DISPLAY, else offscreen) on a simulated Mac
// of its own, for the benchmarks that measure the running program. Destroying the run quits the
// application through its normal path (SIGTERM) and removes the simulated Mac.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>

#include "TempRoot.h"
#include "host/State.h"
#include "platform/Defaults.h"

extern char** environ;

namespace mirlbench {

class AppRun {
public:
    AppRun() {
        if (!std::getenv("DISPLAY")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        fresh_ = host::read()["filters"];
    }
    ~AppRun() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            int status;
            ::waitpid(pid_, &status, 0);
        }
    }
    AppRun(const AppRun&) = delete;
    AppRun& operator=(const AppRun&) = delete;

    // As after the first launch: the panel does not open by itself.
    void skipFirstPanel() {
        if (auto domain = platform::Defaults::suite("app.mirl.Screen"))
            domain->set("toveOpened", true);
    }

    bool launch() {
        const std::string path =
            (std::filesystem::path(MIRL_BUNDLE_DIR) / "Contents/MacOS/Mirl Tove").string();
        char* argv[] = {const_cast<char*>(path.c_str()), nullptr};
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool started = posix_spawn(&pid_, path.c_str(), &files, nullptr, argv, environ) == 0;
        posix_spawn_file_actions_destroy(&files);
        return started;
    }

    // Waits until the colour filters leave their fresh state; false after 10 s.
    bool waitForFirstApply() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (host::read()["filters"] == fresh_) {
            if (std::chrono::steady_clock::now() > deadline) return false;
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

private:
    TempRoot root_;  // first: the simulated Mac exists before anything reads it
    pid_t pid_ = -1;
    host::Json fresh_;
};

}  // namespace mirlbench
