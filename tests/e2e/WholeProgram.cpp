/*
 * Gives each whole-program test its own desktop and simulated Mac, and polls for results that
 * other processes bring about.
 */
#include "WholeProgram.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <thread>

namespace mirltest {

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout,
               std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Tested only after `done` fails, so a condition that already holds passes even with a
        // zero timeout; a slow `done` or the last sleep can overrun the deadline.
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(step);
    }
    return true;
}

host::Json displayLook(const host::Json& state) {
    return {{"filters", state["filters"]}, {"nightShift", state["nightShift"]}};
}

void WholeProgramTest::SetUp() {
    HostFixture::SetUp();
    desktop_ = std::make_unique<Desktop>();
    // A failure here skips the test body, but TearDown still runs.
    ASSERT_EQ(desktop_->error(), "");
    ::setenv("XDG_RUNTIME_DIR", root().c_str(), 1);
    baseline_ = displayLook(host::read());
}

void WholeProgramTest::endProgram(pid_t pid, const std::filesystem::path& log) {
    ::kill(pid, SIGTERM);
    if (!waitExit(pid, 10s)) {
        ::kill(pid, SIGKILL);
        waitExit(pid);
    }
    if (HasFailure()) {
        std::ifstream in(log);
        std::cerr << "--- application ---\n" << in.rdbuf() << "\n";
    }
}

void WholeProgramTest::TearDown() {
    // Reset by hand because the member would otherwise outlive HostFixture::TearDown.
    desktop_.reset();
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("QT_QPA_PLATFORM");
    HostFixture::TearDown();
}

}  // namespace mirltest
