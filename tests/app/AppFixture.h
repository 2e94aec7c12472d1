#pragma once
// Application-side tests: a fresh simulated Mac each, the Qt application (offscreen platform)
// made once per process, and a way to run the event loop until something happened.
#include <QApplication>
#include <chrono>
#include <functional>

#include "support/HostFixture.h"

namespace apptest {

class AppFixture : public mirltest::HostFixture {
protected:
    void SetUp() override;
    // Runs the event loop until done() or the timeout; whether done() became true.
    static bool spinUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Runs the event loop for a while (to show that something does not happen).
    static void spinFor(std::chrono::milliseconds time);
};

}  // namespace apptest
