#pragma once
// The guard's main queue: a small poll(2) loop per thread. Work posted from any thread wakes it
// through an eventfd; timers and readable file descriptors run on the loop's own thread. Runs
// nest (a handler may run the loop again, as "run the run loop for 0.5 s" does), so sources must
// consume what made them ready before they call out.
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

class PollLoop {
    struct State;

public:
    using Function = std::function<void()>;

    // Keeps a timer or a watch registered; destroying or cancelling it unregisters. Safe to
    // outlive the loop, and to cancel from inside the callback it guards.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&& other) noexcept;
        Handle& operator=(Handle&& other) noexcept;
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { cancel(); }

        void cancel();
        // Registered and not yet fired (a timer) or cancelled.
        bool active() const;

    private:
        friend class PollLoop;
        Handle(std::weak_ptr<State> state, std::uint64_t id) : state_(std::move(state)), id_(id) {}
        std::weak_ptr<State> state_;
        std::uint64_t id_ = 0;
    };

    // The calling thread's loop, made on its first use; it lives until the thread ends.
    static PollLoop& current();

    PollLoop(const PollLoop&) = delete;
    PollLoop& operator=(const PollLoop&) = delete;
    ~PollLoop();

    // Queues fn to run on the loop's thread, in posting order. Safe from any thread.
    void post(Function fn);
    // Runs fn once, `seconds` from now (at once when negative). Loop thread only.
    [[nodiscard]] Handle addTimer(double seconds, Function fn);
    // Runs fn whenever fd is readable (or hung up, or in error) until the handle goes; fn must
    // read or stop watching, or it runs again on every pass. The fd stays the caller's.
    [[nodiscard]] Handle watch(int fd, Function fn);

    // Runs until quit().
    void run();
    // Runs until `seconds` from now, or until quit(); at least one pass even for 0.
    void runFor(double seconds);
    // Makes the innermost run() or runFor() return once the callback in progress ends; when
    // none is running, the next one returns at once. Safe from any thread.
    void quit();

private:
    PollLoop();
    std::shared_ptr<State> state_;
};

}  // namespace platform
