#include "platform/PollLoop.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
// Shared so a callback survives being unregistered while it runs.
using SharedFunction = std::shared_ptr<PollLoop::Function>;

// Without an eventfd a post cannot wake poll(), so the loop never sleeps longer than this.
constexpr int kNoWakeFdPollMs = 10;

Clock::time_point after(double seconds) {
    if (!(seconds > 0)) return Clock::now();  // also NaN
    // Far beyond any run; keeps the conversion in range.
    seconds = std::min(seconds, 1e9);
    return Clock::now() +
           std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

int timeoutMs(Clock::time_point now, Clock::time_point until) {
    if (until <= now) return 0;
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(until - now).count();
    return ms > INT_MAX ? INT_MAX : static_cast<int>(ms);
}

}  // namespace

struct PollLoop::State {
    int wakeFd = -1;

    std::mutex mutex;  // guards `posted`
    std::deque<Function> posted;
    std::atomic<bool> stop{false};

    // Loop thread only.
    std::uint64_t nextId = 1;
    struct Watch {
        int fd;
        SharedFunction fn;
    };
    struct Timer {
        Clock::time_point due;
        SharedFunction fn;
    };
    std::map<std::uint64_t, Watch> watches;
    std::map<std::uint64_t, Timer> timers;

    void wake() {
        if (wakeFd < 0) return;
        std::uint64_t one = 1;
        // A full counter still leaves the fd readable, so a failed write loses nothing.
        [[maybe_unused]] auto n = ::write(wakeFd, &one, sizeof one);
    }

    void drainWake() {
        std::uint64_t count;
        [[maybe_unused]] auto n = ::read(wakeFd, &count, sizeof count);
    }

    bool hasPosted() {
        std::lock_guard lock(mutex);
        return !posted.empty();
    }

    // Runs the work queued before this pass; later posts wait for the next pass so a handler
    // that keeps posting cannot starve the other sources.
    bool runPosted() {
        std::size_t count;
        {
            std::lock_guard lock(mutex);
            count = posted.size();
        }
        for (std::size_t i = 0; i < count; ++i) {
            Function fn;
            {
                std::lock_guard lock(mutex);
                if (posted.empty()) break;
                fn = std::move(posted.front());
                posted.pop_front();
            }
            if (fn) fn();
            if (stop.exchange(false)) return false;
        }
        return true;
    }

    bool runDueTimers() {
        auto now = Clock::now();
        std::vector<std::pair<Clock::time_point, std::uint64_t>> due;
        for (const auto& [id, timer] : timers)
            if (timer.due <= now) due.emplace_back(timer.due, id);
        std::sort(due.begin(), due.end());
        for (const auto& entry : due) {
            auto it = timers.find(entry.second);
            if (it == timers.end()) continue;  // cancelled by an earlier callback
            SharedFunction fn = std::move(it->second.fn);
            timers.erase(it);
            if (fn && *fn) (*fn)();
            if (stop.exchange(false)) return false;
        }
        return true;
    }

    std::optional<Clock::time_point> nextTimer() const {
        std::optional<Clock::time_point> next;
        for (const auto& entry : timers)
            if (!next || entry.second.due < *next) next = entry.second.due;
        return next;
    }

    void runUntil(std::optional<Clock::time_point> deadline) {
        std::vector<pollfd> fds;
        std::vector<std::uint64_t> ids;
        for (;;) {
            if (stop.exchange(false)) return;
            if (!runPosted() || !runDueTimers()) return;

            auto now = Clock::now();
            bool last = deadline && *deadline <= now;
            int timeout = -1;
            if (last || hasPosted()) {
                timeout = 0;
            } else {
                auto until = deadline;
                if (auto next = nextTimer(); next && (!until || *next < *until)) until = next;
                if (until) timeout = timeoutMs(now, *until);
                if (wakeFd < 0 && (timeout < 0 || timeout > kNoWakeFdPollMs))
                    timeout = kNoWakeFdPollMs;
            }

            fds.clear();
            ids.clear();
            fds.push_back({wakeFd, POLLIN, 0});  // poll ignores a negative fd
            for (const auto& [id, w] : watches) {
                fds.push_back({w.fd, POLLIN, 0});
                ids.push_back(id);
            }
            int ready = ::poll(fds.data(), fds.size(), timeout);
            if (ready < 0) {
                if (errno == EINTR) continue;
                // Nothing to dispatch; wait out the slice rather than spin on a persistent error.
                if (timeout != 0) ::poll(nullptr, 0, std::min(timeout < 0 ? 100 : timeout, 100));
                if (last) return;
                continue;
            }
            if (fds[0].revents & POLLIN) drainWake();
            for (std::size_t i = 0; i < ids.size(); ++i) {
                if (!(fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) continue;
                auto it = watches.find(ids[i]);
                // Unregistered, or re-registered for another fd, by an earlier callback.
                if (it == watches.end() || it->second.fd != fds[i + 1].fd) continue;
                SharedFunction fn = it->second.fn;
                if (fn && *fn) (*fn)();
                if (stop.exchange(false)) return;
            }
            if (last) return;
        }
    }
};

PollLoop::Handle::Handle(Handle&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

PollLoop::Handle& PollLoop::Handle::operator=(Handle&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void PollLoop::Handle::cancel() {
    if (auto state = state_.lock()) {
        state->watches.erase(id_);
        state->timers.erase(id_);
    }
    state_.reset();
    id_ = 0;
}

bool PollLoop::Handle::active() const {
    auto state = state_.lock();
    return state && (state->watches.count(id_) || state->timers.count(id_));
}

PollLoop& PollLoop::current() {
    thread_local PollLoop loop;
    return loop;
}

PollLoop::PollLoop() : state_(std::make_shared<State>()) {
    state_->wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

PollLoop::~PollLoop() {
    if (state_->wakeFd >= 0) ::close(state_->wakeFd);
}

void PollLoop::post(Function fn) {
    {
        std::lock_guard lock(state_->mutex);
        state_->posted.push_back(std::move(fn));
    }
    state_->wake();
}

PollLoop::Handle PollLoop::addTimer(double seconds, Function fn) {
    auto id = state_->nextId++;
    state_->timers.emplace(id,
                           State::Timer{after(seconds), std::make_shared<Function>(std::move(fn))});
    return Handle(state_, id);
}

PollLoop::Handle PollLoop::watch(int fd, Function fn) {
    auto id = state_->nextId++;
    state_->watches.emplace(id, State::Watch{fd, std::make_shared<Function>(std::move(fn))});
    return Handle(state_, id);
}

void PollLoop::run() {
    state_->runUntil(std::nullopt);
}

void PollLoop::runFor(double seconds) {
    state_->runUntil(after(seconds));
}

void PollLoop::quit() {
    state_->stop = true;
    state_->wake();
}

}  // namespace platform
