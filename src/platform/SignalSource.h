#pragma once
// A signal event source on the current thread's poll loop. The signal is blocked in the calling
// thread and read through a signalfd, so the handler runs on the loop and the signal's own
// disposition never acts; a signal already pending when the source is made is delivered too.
// Make it before starting other threads (they inherit the mask): a thread that leaves the signal
// unblocked would take it with its disposition instead.
// The signal stays blocked after the source goes: unblocking would hand a late signal to a
// disposition the owner has stopped expecting. Child processes started through
// process::spawn() get a clear mask whatever this thread blocks.
#include <functional>
#include <memory>

namespace platform {

class SignalSource {
public:
    SignalSource(int signal, std::function<void()> handler);
    ~SignalSource();
    SignalSource(const SignalSource&) = delete;
    SignalSource& operator=(const SignalSource&) = delete;

    // The handler will not run after this (nor after destruction).
    void cancel();

    int signal() const;
    // 0 when the source is armed; otherwise the errno of what failed (EINVAL for a signal that
    // cannot be caught or does not exist), and the handler never runs.
    int error() const;
    // Whether the signal is waiting to be taken right now (sent, not yet handled). Never blocks.
    bool pending() const;

private:
    struct Core;
    std::shared_ptr<Core> core_;
};

}  // namespace platform
