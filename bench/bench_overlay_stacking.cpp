// The overlay against other programs' windows, with the application started from its bundle on a
// fresh simulated Mac, on $DISPLAY or else on a virtual display of its own (Xvfb 1440 x 900 with
// the compositing manager): the time from another window's map to the overlay standing above it
// again (target 50 ms), the application's CPU over 60 s while a window raises itself ten times a
// second (target 1 % of one core), the same against a window that raises itself whenever it is
// covered (the overlay restacks at most every 40 ms: no tight raise loop), and its resident
// memory with the panel open (target 40 MB).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AppRun.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

pid_t spawn(std::vector<std::string> args, int outFd = -1) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&files, outFd, STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

// Xvfb and xcompmgr when there is no display; both go at the end of the program.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (std::getenv("DISPLAY")) return;
        int fds[2];
        if (::pipe(fds) != 0) return;
        started_.push_back(
            spawn({"Xvfb", "-displayfd", "1", "-screen", "0", "1440x900x24", "-nolisten", "tcp"},
                  fds[1]));
        ::close(fds[1]);
        std::string number;
        for (char c; ::read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
        ::close(fds[0]);
        if (number.empty()) return;
        ::setenv("DISPLAY", (":" + number).c_str(), 1);
        started_.push_back(spawn({"xcompmgr"}));
        std::this_thread::sleep_for(500ms);  // compositing on before the application decides
    }
    ~VirtualDisplay() {
        for (auto it = started_.rbegin(); it != started_.rend(); ++it) {
            if (*it <= 0) continue;
            ::kill(*it, SIGTERM);
            ::waitpid(*it, nullptr, 0);
        }
    }

private:
    std::vector<pid_t> started_;
};

// The benchmark's own X connection: its windows, and the server's stacking order.
class X {
public:
    X() : c_(xcb_connect(nullptr, nullptr)) {
        if (ok()) root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
    }
    ~X() { xcb_disconnect(c_); }
    bool ok() const { return !xcb_connection_has_error(c_); }

    xcb_window_t openWindow() {
        const xcb_window_t w = xcb_generate_id(c_);
        const std::uint32_t values[] = {root_->white_pixel};
        xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, root_->root, 100, 100, 400, 300, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, root_->root_visual, XCB_CW_BACK_PIXEL,
                          values);
        xcb_map_window(c_, w);
        xcb_flush(c_);
        return w;
    }
    void close(xcb_window_t w) {
        xcb_destroy_window(c_, w);
        xcb_flush(c_);
    }
    void raise(xcb_window_t w) {
        const std::uint32_t above = XCB_STACK_MODE_ABOVE;
        xcb_configure_window(c_, w, XCB_CONFIG_WINDOW_STACK_MODE, &above);
        xcb_flush(c_);
    }

    std::vector<xcb_window_t> stacking() const {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c_, xcb_query_tree(c_, root_->root), nullptr), &std::free);
        if (!tree) return {};
        const xcb_window_t* all = xcb_query_tree_children(tree.get());
        return {all, all + xcb_query_tree_children_length(tree.get())};
    }

    // The root's child named `name` (the overlay is unmanaged, so it is one itself).
    xcb_window_t named(const std::string& name) const {
        for (xcb_window_t w : stacking()) {
            Reply<xcb_get_property_reply_t> title(
                xcb_get_property_reply(
                    c_, xcb_get_property(c_, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, 256),
                    nullptr),
                &std::free);
            if (!title) continue;
            const char* text = static_cast<const char*>(xcb_get_property_value(title.get()));
            const int length = xcb_get_property_value_length(title.get());
            if (std::string(text, static_cast<std::size_t>(length)) == name) return w;
        }
        return XCB_NONE;
    }

    // Stacking changes of the root's children from now on reach waitForChange().
    void followStacking() {
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(c_, root_->root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(c_);
    }
    // Waits for the next event (dropping it and any queued behind it).
    void waitForChange() {
        if (xcb_generic_event_t* event = xcb_wait_for_event(c_)) std::free(event);
        while (xcb_generic_event_t* event = xcb_poll_for_event(c_)) std::free(event);
    }

    bool above(xcb_window_t upper, xcb_window_t lower) const {
        int at = 0, upperAt = -1, lowerAt = -1;
        for (xcb_window_t w : stacking()) {
            if (w == upper) upperAt = at;
            if (w == lower) lowerAt = at;
            ++at;
        }
        return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
    }

private:
    xcb_connection_t* c_;
    xcb_screen_t* root_ = nullptr;
};

// The application with its overlay on screen; the panel opens by itself when `panel`.
class Run : public mirlbench::AppRun {
public:
    explicit Run(bool panel) {
        if (!panel) skipFirstPanel();
    }
    xcb_window_t start(const X& x) {
        if (!launch() || !waitForFirstApply()) return XCB_NONE;
        const auto deadline = Clock::now() + 10s;
        xcb_window_t overlay = XCB_NONE;
        while (!(overlay = x.named("Mirl Tove overlay")) && Clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        std::this_thread::sleep_for(2s);  // the start's fade has run out
        return overlay;
    }
};

void BM_WindowMapToPaperedAgain(benchmark::State& state) {
    X x;
    Run run(false);
    const xcb_window_t overlay = x.ok() ? run.start(x) : XCB_NONE;
    if (!overlay) return state.SkipWithError("no overlay on an X display");
    double slowest = 0;
    for (auto _ : state) {
        const auto mapped = Clock::now();
        const xcb_window_t window = x.openWindow();
        while (!x.above(overlay, window)) {
            if (Clock::now() - mapped > 2s) return state.SkipWithError("the window stays above");
            std::this_thread::sleep_for(100us);
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - mapped).count();
        state.SetIterationTime(seconds);
        slowest = std::max(slowest, seconds * 1000);
        x.close(window);
        std::this_thread::sleep_for(100ms);  // apart, as windows open in use
    }
    state.counters["slowest_ms"] = slowest;
}
BENCHMARK(BM_WindowMapToPaperedAgain)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);

void BM_CpuWhileAWindowRaisesItself10PerSecond(benchmark::State& state) {
    X x;
    Run run(false);
    const xcb_window_t overlay = x.ok() ? run.start(x) : XCB_NONE;
    if (!overlay) return state.SkipWithError("no overlay on an X display");
    double percent = 0;
    int papered = 0, raises = 0;
    for (auto _ : state) {
        const xcb_window_t window = x.openWindow();
        const double before = run.cpuSeconds();
        const auto start = Clock::now();
        for (auto next = start; next < start + 60s; next += 100ms) {
            std::this_thread::sleep_until(next);
            papered += x.above(overlay, window);  // the raise before is undone by now
            x.raise(window);
            ++raises;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100 * (run.cpuSeconds() - before) / seconds;
        x.close(window);
    }
    state.counters["cpu_percent_of_a_core"] = percent;
    state.counters["papered_before_each_raise"] = raises ? double(papered) / raises : 0;
}
BENCHMARK(BM_CpuWhileAWindowRaisesItself10PerSecond)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CpuAgainstAWindowThatRaisesItselfWheneverCovered(benchmark::State& state) {
    X x;
    Run run(false);
    const xcb_window_t overlay = x.ok() ? run.start(x) : XCB_NONE;
    if (!overlay) return state.SkipWithError("no overlay on an X display");
    double percent = 0, perSecond = 0;
    for (auto _ : state) {
        x.followStacking();
        const xcb_window_t window = x.openWindow();
        const double before = run.cpuSeconds();
        const auto start = Clock::now();
        int covered = 0;
        while (Clock::now() < start + 20s) {
            x.waitForChange();
            if (x.above(overlay, window)) {
                ++covered;
                x.raise(window);
            }
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        percent = 100 * (run.cpuSeconds() - before) / seconds;
        perSecond = covered / seconds;
        x.close(window);
    }
    state.counters["cpu_percent_of_a_core"] = percent;
    state.counters["restacks_per_second"] = perSecond;
}
BENCHMARK(BM_CpuAgainstAWindowThatRaisesItselfWheneverCovered)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

void BM_ResidentMemoryWithThePanelOpen(benchmark::State& state) {
    X x;
    double megabytes = 0;
    for (auto _ : state) {
        Run run(true);
        if (!x.ok() || !run.start(x)) return state.SkipWithError("no overlay on an X display");
        std::this_thread::sleep_for(10s);
        megabytes = run.residentMegabytes();
    }
    state.counters["resident_MB"] = megabytes;
}
BENCHMARK(BM_ResidentMemoryWithThePanelOpen)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    VirtualDisplay display;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
