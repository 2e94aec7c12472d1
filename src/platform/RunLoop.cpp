/*
 * Runs the loop through an installed function or PollLoop; the atomic pointer is loaded once, so a
 * concurrent setRunner(nullptr) cannot null it before the call.
 */
#include "platform/RunLoop.h"

#include <atomic>

#include "platform/PollLoop.h"

namespace platform::runloop {

namespace {
std::atomic<Runner> installedRunner{nullptr};
}

void runCurrentFor(double seconds) {
    if (Runner runner = installedRunner.load()) {
        runner(seconds);
        return;
    }
    PollLoop::current().runFor(seconds);
}

void setRunner(Runner runner) {
    installedRunner.store(runner);
}

}  // namespace platform::runloop
