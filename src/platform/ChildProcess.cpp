/*
 * Takes one child from launch to reaping. isRunning(), terminate() and waitForExit() all go
 * through reapNow(), the one place that calls waitpid and sets reaped_; after that pid_ keeps its
 * value but is no longer signalled or waited for.
 */
#include "platform/ChildProcess.h"

#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace platform::process {

ChildProcess::ChildProcess(std::string path, std::vector<std::string> args, SpawnOptions options)
    : path_(std::move(path)), args_(std::move(args)), options_(options) {}

ChildProcess::~ChildProcess() {
    if (launched() && !reaped_) reapNow();
}

bool ChildProcess::launch() {
    if (tried_) return launched();
    tried_ = true;
    const SpawnResult result = spawn(path_, args_, options_);
    launchError_ = result.error;
    if (result.ok()) pid_ = result.pid;
    return launched();
}

// Needs a launched child: with pid_ still -1, waitpid would collect any child of this process.
// Callers check launched() first.
bool ChildProcess::reapNow() {
    if (reaped_) return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0) return false;
    reaped_ = true;
    if (r == pid_) {
        // Exit code 3 gives 3, death by SIGTERM (15) gives 143. When waitpid fails, status_ stays
        // empty although the child counts as reaped.
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    // r < 0 (ECHILD): someone else reaped it; either way the id is no longer ours to signal.
    return true;
}

bool ChildProcess::isRunning() {
    return launched() && !reapNow();
}

bool ChildProcess::terminate() {
    if (!isRunning()) return false;
    return ::kill(pid_, SIGTERM) == 0;
}

bool ChildProcess::waitForExit(double seconds) {
    if (!launched()) return false;
    if (reapNow()) return true;
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(seconds > 0 ? seconds : 0));
    const int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    while (!reapNow()) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) break;
        if (pidfd >= 0) {
            // The pidfd turns readable when the child exits but does not reap it, so the loop
            // returns to reapNow(). The cast above cuts 2.7 ms to 2; adding 1 keeps poll from
            // timing out before the deadline.
            pollfd fd{pidfd, POLLIN, 0};
            ::poll(&fd, 1, static_cast<int>(left.count()) + 1);
        } else {
            std::this_thread::sleep_for(std::min(left, std::chrono::milliseconds(5)));
        }
    }
    if (pidfd >= 0) ::close(pidfd);
    return reaped_;
}

}  // namespace platform::process
