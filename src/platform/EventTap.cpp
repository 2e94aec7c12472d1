/*
 * Passes posted events through taps whose callbacks run on other threads. post() queues a job on
 * one tap at a time and sleeps until the thread in runTap() has run the callback and marked the
 * job done. One registry mutex guards the tap list and the taps' changing fields, and one
 * condition variable wakes both sides.
 */
#include "platform/EventTap.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "host/State.h"
#include "platform/Accessibility.h"

namespace platform::eventtap {

struct Tap {
    std::uint64_t mask = 0;
    Callback callback = nullptr;
    void* context = nullptr;
    bool enabled = false;
    bool valid = true;
    bool disabledBySystem = false;
    struct Job {
        Event event;
        bool done = false;
        bool passed = true;
    };
    std::deque<Job*> queue;
};

namespace {

struct Registry {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<Tap*> taps;
};

Registry& registry() {
    // Never destroyed, so tap threads still waiting at process exit keep a live mutex and
    // condition variable.
    static Registry* r = new Registry;
    return *r;
}

bool wants(const Tap* tap, std::uint32_t type) {
    // The bound keeps the shift defined. The disabled notices lie far above 63, so no mask can ask
    // for them and post() queues them without this test.
    return type < 64 && (tap->mask & (std::uint64_t{1} << type));
}

}  // namespace

Tap* create(std::uint64_t eventMask, Callback callback, void* context) {
    if (!callback || !ax::isProcessTrusted() || host::isMissing("symbols", "CGEventTapCreate"))
        return nullptr;
    auto* tap = new Tap;
    tap->mask = eventMask;
    tap->callback = callback;
    tap->context = context;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.taps.push_back(tap);
    return tap;
}

void enable(Tap* tap, bool on) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    tap->enabled = on;
    if (on) tap->disabledBySystem = false;
}

bool isEnabled(Tap* tap) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    return tap->enabled;
}

void invalidate(Tap* tap) {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    tap->valid = false;
    // Releases posters waiting on queued jobs. Their passed flag is still true, so the event goes
    // on to the next tap.
    for (Tap::Job* job : tap->queue) job->done = true;
    tap->queue.clear();
    r.changed.notify_all();
}

void runTap(Tap* tap) {
    Registry& r = registry();
    std::unique_lock guard(r.lock);
    for (;;) {
        r.changed.wait(guard, [&] { return !tap->valid || !tap->queue.empty(); });
        if (!tap->valid) return;
        Tap::Job* job = tap->queue.front();
        tap->queue.pop_front();
        // The callback runs unlocked because it may call enable(), which takes this same mutex.
        guard.unlock();
        job->passed = tap->callback(tap, job->event, tap->context);
        guard.lock();
        job->done = true;
        r.changed.notify_all();
    }
}

bool post(const Event& event) {
    Registry& r = registry();
    std::vector<Tap*> taps;
    {
        std::lock_guard guard(r.lock);
        taps = r.taps;
    }
    for (Tap* tap : taps) {
        std::unique_lock guard(r.lock);
        auto run = [&](const Event& e) {
            // The job lives on this stack frame, which is sound because the wait ends only after
            // done is set, and runTap() does not touch the job after that.
            Tap::Job job{e};
            tap->queue.push_back(&job);
            r.changed.notify_all();
            r.changed.wait(guard, [&] { return job.done; });
            return job.passed;
        };
        if (tap->valid && tap->disabledBySystem) {
            tap->disabledBySystem = false;
            run(Event{kDisabledByTimeout, 0, 0, 0});
        }
        // Tested after the notice, since run() gives up the lock while waiting and the callback
        // may have enabled or invalidated the tap.
        if (!tap->valid || !tap->enabled || !wants(tap, event.type)) continue;
        if (!run(event)) return false;
    }
    return true;
}

void disableAll() {
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    for (Tap* tap : r.taps) {
        // A tap that was already off is not marked, so it gets no timeout notice.
        if (!tap->enabled) continue;
        tap->enabled = false;
        tap->disabledBySystem = true;
    }
}

}  // namespace platform::eventtap
