/*
 * Delivers a signal as a call on the poll loop by blocking it and watching a signalfd. The
 * constructor arms that chain step by step; a failed step leaves an errno and no handler. The
 * loop's callback holds only a weak reference to the shared core, so an event arriving after the
 * source has gone finds nothing to call.
 */
#include "platform/SignalSource.h"

#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <utility>

#include "platform/PollLoop.h"

namespace platform {

struct SignalSource::Core {
    int signal = 0;
    int fd = -1;
    int error = 0;
    std::function<void()> handler;
    PollLoop::Handle watch;

    ~Core() { stop(); }

    void stop() {
        // Cancelled before the close, so the loop does not keep watching a descriptor number that
        // may be reused.
        watch.cancel();
        if (fd >= 0) ::close(fd);
        fd = -1;
        handler = nullptr;
    }

    // Takes every queued instance first, so a nested run of the loop inside the handler does
    // not see the same signal again.
    static void readable(const std::weak_ptr<Core>& weak) {
        auto core = weak.lock();
        if (!core || core->fd < 0) return;
        bool got = false;
        signalfd_siginfo info;
        // Ends when the non-blocking read finds the queue empty; several queued instances give one
        // handler call.
        while (::read(core->fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
            got = true;
        if (!got || !core->handler) return;
        auto handler = core->handler;  // the handler may cancel or destroy the source
        handler();
    }
};

SignalSource::SignalSource(int signal, std::function<void()> handler)
    : core_(std::make_shared<Core>()) {
    core_->signal = signal;
    sigset_t set;
    sigemptyset(&set);
    // sigaddset() accepts SIGKILL and SIGSTOP, and blocking them is silently ignored, so they are
    // refused by name.
    if (signal == SIGKILL || signal == SIGSTOP || sigaddset(&set, signal) != 0) {
        core_->error = EINVAL;
        return;
    }
    if (int err = ::pthread_sigmask(SIG_BLOCK, &set, nullptr); err != 0) {
        core_->error = err;
        return;
    }
    int fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
    if (fd < 0) {
        core_->error = errno;
        return;
    }
    core_->fd = fd;
    core_->handler = std::move(handler);
    std::weak_ptr<Core> weak = core_;
    core_->watch = PollLoop::current().watch(fd, [weak] { Core::readable(weak); });
}

SignalSource::~SignalSource() {
    cancel();
}

void SignalSource::cancel() {
    core_->stop();
}

int SignalSource::signal() const {
    return core_->signal;
}
int SignalSource::error() const {
    return core_->error;
}

bool SignalSource::pending() const {
    sigset_t set;
    if (::sigpending(&set) != 0) return false;
    return sigismember(&set, core_->signal) == 1;
}

}  // namespace platform
