#pragma once
// A process-exit event source on the current thread's poll loop: the handler runs there once,
// when the process with that id has ended. The process need not be our child (the guard watches
// its parent). A process already gone, or an id that cannot name one (0, negative), counts as
// ended: the handler still runs on the loop, never inside the constructor.
#include <sys/types.h>

#include <functional>
#include <memory>

namespace platform {

class ProcessExitSource {
public:
    ProcessExitSource(pid_t pid, std::function<void()> onExit);
    ~ProcessExitSource();
    ProcessExitSource(const ProcessExitSource&) = delete;
    ProcessExitSource& operator=(const ProcessExitSource&) = delete;

    // The handler will not run after this (nor after destruction).
    void cancel();

    pid_t pid() const;
    bool fired() const;
    // 0 when the kernel watches the process (or it counted as ended at once). Otherwise the
    // errno of the failed pidfd_open; the source then checks on the process every 0.1 s.
    int error() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace platform
