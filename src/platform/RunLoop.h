#pragma once
// "Run the current run loop for a while": the one run-loop operation the display-state code
// needs. The guard runs on the poll loop (platform/PollLoop.h); the application installs a runner
// over its Qt event loop.
namespace platform::runloop {

// Runs the current thread's run loop until `seconds` from now; work queued on that loop (main-
// queue hops, timers, sources) runs meanwhile.
void runCurrentFor(double seconds);

using Runner = void (*)(double seconds);
// Replaces how runCurrentFor() runs the loop; nullptr goes back to the poll loop.
void setRunner(Runner runner);

}  // namespace platform::runloop
