#pragma once
// The clock, the sleeps and the queues of the Dock, desktop-picture and window facades, in one
// replaceable place: tests install a source that runs on virtual time, and an application with
// its own main loop installs one that posts to it. The default sleeps for real, runs delayed
// main-queue work on the main thread's poll loop (which that thread must run) and background
// work on a thread of its own.
#include <functional>

namespace Timing {

using Work = std::function<void()>;

struct Source {
    std::function<double()> now;                    // seconds since the Unix epoch
    std::function<void(double)> sleep;              // blocks the calling thread
    std::function<void(double, Work)> afterOnMain;  // runs the work on the main queue later
    std::function<void(Work)> inBackground;         // runs the work on a global queue
};

// The real source.
Source real();
// Replaces the source; a source with empty members goes back to the real one.
void install(Source source);

double now();
void sleep(double seconds);
void afterOnMain(double seconds, Work work);
void inBackground(Work work);

}  // namespace Timing
