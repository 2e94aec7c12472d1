// A child for the process tests.
//   process_probe signals  exit 0 when no signal is blocked or ignored, else 1 (blocked),
//                          2 (ignored) or 3 (both); 4 when the state cannot be read
//   process_probe sleep    waits to be killed (gives up after a minute)
//   process_probe setpgid  moves itself into its own process group; 0 when it leads it
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/Process.h"

namespace {

int signalState() {
    std::ifstream status("/proc/self/status");
    std::string line;
    int found = 0, code = 0;
    while (std::getline(status, line)) {
        bool blocked = line.rfind("SigBlk:", 0) == 0;
        bool ignored = line.rfind("SigIgn:", 0) == 0;
        if (!blocked && !ignored) continue;
        ++found;
        auto mask = std::stoull(line.substr(7), nullptr, 16);
        // glibc's posix_spawn leaves its own reserved real-time signals ignored; no program can
        // name them.
        if (ignored)
            for (int sig = __SIGRTMIN; sig < SIGRTMIN; ++sig) mask &= ~(1ull << (sig - 1));
        if (mask != 0) {
            std::fprintf(stderr, "process_probe: %s\n", line.c_str());
            code |= blocked ? 1 : 2;
        }
    }
    return found == 2 ? code : 4;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "signals") return signalState();
    if (mode == "sleep") {
        alarm(60);
        for (;;) pause();
    }
    if (mode == "setpgid") {
        if (platform::process::moveToOwnProcessGroup() != 0) return 1;
        return getpgrp() == getpid() ? 0 : 2;
    }
    return 64;
}
