// A guard that answers SIGTERM slowly: it waits for the signal, then, 300 ms later, writes a
// warm red filter (as a recovery that comes too late would) and exits 0.
//   slow_guard PID
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "system/SystemColor.h"

int main() {
    sigset_t term;
    sigemptyset(&term);
    sigaddset(&term, SIGTERM);
    sigprocmask(SIG_BLOCK, &term, nullptr);
    // Read through a descriptor, so SIGTERM stays blocked (and visibly so) while it waits.
    const int fd = signalfd(-1, &term, 0);
    signalfd_siginfo info;
    if (fd < 0 || read(fd, &info, sizeof info) != sizeof info) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    SystemColor::apply({.red = true, .warmth = 0.9});
    return 0;
}
