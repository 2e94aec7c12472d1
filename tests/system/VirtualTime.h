#pragma once
// A Timing source on virtual time for the facade tests: sleeps move the clock, main-queue and
// background work waits in one queue that the test runs forward. `realFraction` lets a sleep
// also pass that share of itself for real, for waits on a child process.
#include <chrono>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "system/Timing.h"

namespace mirltest {

class VirtualTime {
public:
    double now = 1.8e9;
    double realFraction = 0;
    std::vector<double> sleeps;

    void install() {
        Timing::install({[this] { return now; },
                         [this](double seconds) {
                             sleeps.push_back(seconds);
                             if (realFraction > 0)
                                 std::this_thread::sleep_for(
                                     std::chrono::duration<double>(seconds * realFraction));
                             now += seconds;
                         },
                         [this](double seconds, Timing::Work work) {
                             queue_.emplace(now + seconds, std::move(work));
                         },
                         [this](Timing::Work work) { queue_.emplace(now, std::move(work)); }});
    }
    static void uninstall() { Timing::install({}); }

    // Runs every queued piece of work due within `seconds` from now, in time order; the clock
    // ends `seconds` later (or later still, when the work slept).
    void runFor(double seconds) {
        const double end = now + seconds;
        while (!queue_.empty() && queue_.begin()->first <= end) {
            auto next = queue_.begin();
            if (next->first > now) now = next->first;
            Timing::Work work = std::move(next->second);
            queue_.erase(next);
            work();
        }
        if (now < end) now = end;
    }
    bool idle() const { return queue_.empty(); }

private:
    std::multimap<double, Timing::Work> queue_;
};

}  // namespace mirltest
