#include "platform/ProcessExitSource.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/PollLoop.h"
#include "platform/Process.h"

namespace platform {

namespace {
constexpr double kFallbackCheckSeconds = 0.1;
}

struct ProcessExitSource::Core {
    pid_t pid = 0;
    int fd = -1;
    int error = 0;
    bool done = false;
    bool fired = false;
    std::function<void()> onExit;
    PollLoop::Handle watch;
    PollLoop::Handle timer;

    ~Core() { stop(); }

    void stop() {
        done = true;
        watch.cancel();
        timer.cancel();
        if (fd >= 0) ::close(fd);
        fd = -1;
    }

    static void fire(const std::weak_ptr<Core>& weak) {
        auto core = weak.lock();  // keeps the core alive even if the handler drops the source
        if (!core || core->done) return;
        core->stop();
        core->fired = true;
        auto handler = std::move(core->onExit);
        if (handler) handler();
    }

    static void poll(const std::weak_ptr<Core>& weak) {
        auto core = weak.lock();
        if (!core || core->done) return;
        if (!process::isAlive(core->pid)) {
            fire(weak);
            return;
        }
        core->timer =
            PollLoop::current().addTimer(kFallbackCheckSeconds, [weak] { Core::poll(weak); });
    }
};

ProcessExitSource::ProcessExitSource(pid_t pid, std::function<void()> onExit)
    : core_(std::make_shared<Core>()) {
    core_->pid = pid;
    core_->onExit = std::move(onExit);
    std::weak_ptr<Core> weak = core_;
    auto& loop = PollLoop::current();

    // pidfd_open takes any pid; 0 and negatives fail with EINVAL, and a pid already reaped
    // (or never there) with ESRCH: both mean there is nothing left to wait for.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    int err = fd < 0 ? errno : 0;
    if (fd >= 0) {
        core_->fd = fd;
        core_->watch = loop.watch(fd, [weak] { Core::fire(weak); });
    } else if (err == ESRCH || err == EINVAL) {
        loop.post([weak] { Core::fire(weak); });
    } else {
        // Out of descriptors, or a kernel without pidfds: fall back to asking after the process.
        core_->error = err;
        core_->timer = loop.addTimer(0, [weak] { Core::poll(weak); });
    }
}

ProcessExitSource::~ProcessExitSource() {
    cancel();
}

void ProcessExitSource::cancel() {
    core_->stop();
    core_->onExit = nullptr;
}

pid_t ProcessExitSource::pid() const {
    return core_->pid;
}
bool ProcessExitSource::fired() const {
    return core_->fired;
}
int ProcessExitSource::error() const {
    return core_->error;
}

}  // namespace platform
