// Stands in for the application around the guard: captures the baseline, changes the display
// state, starts MirlGuard with its own pid and, once the guard is armed, writes the guard's pid
// to READYFILE. "crash" then waits to be killed; "clean" terminates the guard as the application's
// stop path does and appends the guard's exit status.
//   guard_parent crash|clean GUARD READYFILE
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

#include "platform/Bundle.h"
#include "platform/Process.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "system/Recovery.h"
#include "system/SystemColor.h"

namespace {

// The guard is armed once it blocks SIGTERM for its signal source (it has left our process
// group before that).
bool guardArmed(pid_t guard) {
    std::ifstream status("/proc/" + std::to_string(guard) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigBlk:", 0) == 0) {
            const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
            return mask & (1ull << (SIGTERM - 1));
        }
    }
    return false;
}

void writeFile(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    std::ofstream(tmp) << text;
    std::rename(tmp.c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    const std::string mode = argv[1];
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");

    platform::Defaults domain = Domain::open();
    Recovery::saveBaseline(domain, false);
    SystemColor::apply({.grayscale = true, .warmth = 0.4, .grayLevel = 0.6});
    SystemColor::setNightShift(0.7f);
    Recovery::disableDither(domain);
    FontSmoothing::apply(FontSmoothing::suite(), platform::Defaults::standard());

    const auto guard = platform::process::spawn(argv[2], {std::to_string(getpid())});
    if (!guard.ok()) return 3;
    for (int i = 0; i < 1000 && !guardArmed(guard.pid); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));

    if (mode == "clean") {
        kill(guard.pid, SIGTERM);
        int status = 0;
        waitpid(guard.pid, &status, 0);
        writeFile(argv[3], std::to_string(guard.pid) + " " +
                               std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1));
        return 0;
    }
    writeFile(argv[3], std::to_string(guard.pid));
    for (;;) pause();
}
