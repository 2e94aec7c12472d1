#include "system/Timing.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/PollLoop.h"

namespace Timing {
namespace {

// Dynamic initialisation runs on the main thread, before main().
const std::thread::id mainThread = std::this_thread::get_id();
std::atomic<platform::PollLoop*> mainLoop{nullptr};

// The main thread's poll loop, noted whenever the main thread comes through here: work handed
// to the main queue from another thread was always started from the main thread first.
platform::PollLoop* noteMainLoop() {
    if (std::this_thread::get_id() == mainThread) {
        platform::PollLoop* loop = &platform::PollLoop::current();
        mainLoop.store(loop);
        return loop;
    }
    return mainLoop.load();
}

std::mutex& mutex() {
    static std::mutex* m = new std::mutex;
    return *m;
}

Source& installed() {
    static Source* source = new Source(real());
    return *source;
}

Source current() {
    std::lock_guard lock(mutex());
    return installed();
}

}  // namespace

Source real() {
    Source source;
    source.now = [] {
        using namespace std::chrono;
        return duration<double>(system_clock::now().time_since_epoch()).count();
    };
    source.sleep = [](double seconds) {
        if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    };
    source.afterOnMain = [](double seconds, Work work) {
        platform::PollLoop* main = noteMainLoop();
        if (!main) {
            // No main loop known yet: the work runs late on a thread of its own.
            std::thread([seconds, work = std::move(work)] {
                if (seconds > 0)
                    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
                work();
            }).detach();
            return;
        }
        // The timer's handle must outlive this call; it lives until the timer has fired.
        main->post([main, seconds, work = std::move(work)]() mutable {
            auto handle = std::make_shared<platform::PollLoop::Handle>();
            *handle = main->addTimer(seconds, [handle, work = std::move(work)]() mutable {
                Work run = std::move(work);
                handle.reset();
                run();
            });
        });
    };
    source.inBackground = [](Work work) {
        noteMainLoop();
        std::thread(std::move(work)).detach();
    };
    return source;
}

void install(Source source) {
    Source fallback = real();
    if (!source.now) source.now = fallback.now;
    if (!source.sleep) source.sleep = fallback.sleep;
    if (!source.afterOnMain) source.afterOnMain = fallback.afterOnMain;
    if (!source.inBackground) source.inBackground = fallback.inBackground;
    std::lock_guard lock(mutex());
    installed() = std::move(source);
}

double now() {
    return current().now();
}

void sleep(double seconds) {
    current().sleep(seconds);
}

void afterOnMain(double seconds, Work work) {
    current().afterOnMain(seconds, std::move(work));
}

void inBackground(Work work) {
    current().inBackground(std::move(work));
}

}  // namespace Timing
