#pragma once
// A debouncer that runs only the last of a burst of requests, `delay` seconds after it, on the
// main thread. Main thread only.
#include <functional>

#include "platform/qt/QtRunLoop.h"

class Settle {
public:
    explicit Settle(double delay);

    // Cancels the pending request, if any, and runs `action` `delay` seconds from now.
    void schedule(std::function<void()> action);

    double delay() const { return delay_; }
    bool pending() const { return item_.pending(); }
    // Runs the pending request now, as its timer would; for tests.
    void fireNow() { item_.fireNow(); }

private:
    platform::qt::DelayedWork item_;
    double delay_;
};
