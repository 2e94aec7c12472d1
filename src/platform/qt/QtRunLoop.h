#pragma once
// The application's run loop over Qt: the runner behind platform::runloop::runCurrentFor (a
// nested event loop, so Qt timers and queued work run while the display state waits), hops to
// the main thread, and cancellable delayed work over QTimer. Main thread only, except runOnMain.
#include <functional>
#include <memory>

class QTimer;

namespace platform::qt {

// Makes runCurrentFor() spin a nested QEventLoop for the given time. Idempotent.
void installRunLoop();
// Goes back to the poll loop; for tests.
void uninstallRunLoop();

// Queues fn on the main thread's event loop; safe from any thread. Nothing runs when there is
// no application object.
void runOnMain(std::function<void()> fn);

// Work that runs once after a delay unless cancelled or replaced first. Destroying it cancels.
class DelayedWork {
public:
    DelayedWork();
    ~DelayedWork();
    DelayedWork(const DelayedWork&) = delete;
    DelayedWork& operator=(const DelayedWork&) = delete;

    // Cancels any pending work, then runs fn `seconds` from now.
    void schedule(double seconds, std::function<void()> fn);
    void cancel();
    bool pending() const;
    // Runs the pending work now, as the timer would; for tests.
    void fireNow();

private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> work_;
};

}  // namespace platform::qt
