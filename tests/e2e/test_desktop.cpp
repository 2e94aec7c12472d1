// The application's own windows on the desktop: the status strip and the open panel stay above
// other programs' windows (plain and override-redirect, mapped or raised after them), and under
// the paper while it shows, on the bare server and under a window manager alike.
#include <gtest/gtest.h>

#include <QRect>
#include <chrono>
#include <thread>

#include "WholeProgram.h"

namespace {

using namespace std::chrono_literals;
using mirltest::kApp;
using mirltest::kPanel;
using mirltest::kStatusStrip;
using mirltest::waitUntil;

const std::string kOverlay = "^Mirl Tove overlay$";

// Paper on (the overlay over everything) or off (ours alone on top).
class DesktopTest : public mirltest::WholeProgramTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        if (app_ > 0) endProgram(app_, root() / "app.log");
        WholeProgramTest::TearDown();
    }

    // The one window named so, once it shows.
    std::uint32_t shownWindow(const std::string& name) const {
        std::vector<std::uint32_t> found;
        waitUntil([&] { return (found = desktop_->windowsNamed(name)).size() == 1; });
        return found.empty() ? 0 : found.front();
    }
    // Every window named so stands above `window` in the X server's stacking order, and still
    // does a moment later.
    bool staysAbove(const std::string& name, std::uint32_t window) const {
        const auto above = [&] { return desktop_->allAbove(name, window); };
        if (!waitUntil(above, 1s, 5ms)) return false;
        std::this_thread::sleep_for(200ms);
        return above();
    }

    pid_t app_ = -1;
};

TEST_P(DesktopTest, TheStatusStripAndTheOpenPanelStayAboveOtherWindows) {
    const bool paper = GetParam();
    domain().set("toveOpened", true);
    domain().set("enabled", paper);
    app_ = mirltest::startProgram(kApp, {}, {.out = (root() / "app.log").string(), .err = "=out"});
    ASSERT_GT(app_, 0);
    const std::uint32_t strip = shownWindow(kStatusStrip);
    ASSERT_NE(strip, 0u) << "no status strip";
    if (paper) {
        ASSERT_NE(shownWindow(kOverlay), 0u) << "no overlay";
    }
    std::this_thread::sleep_for(300ms);  // everything observed

    // Another program's window and its menu (override-redirect, never managed).
    std::vector<std::uint32_t> others;
    for (const bool overrideRedirect : {false, true}) {
        SCOPED_TRACE(overrideRedirect ? "override-redirect" : "plain window");
        const std::uint32_t window = desktop_->openWindow("another program", overrideRedirect);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(staysAbove(kStatusStrip, window)) << "the window covers the status strip";
        desktop_->raiseWindow(window);
        std::this_thread::sleep_for(300ms);  // under a window manager the raise goes through it
        EXPECT_TRUE(staysAbove(kStatusStrip, window)) << "the raised window covers the strip";
        others.push_back(window);
    }
    if (paper) {
        EXPECT_TRUE(staysAbove(kOverlay, strip)) << "the strip stands above the paper";
    }

    const QRect button = desktop_->windowGeometry(kStatusStrip);
    ASSERT_TRUE(desktop_->click(button.center()));
    const std::uint32_t panel = shownWindow(kPanel);
    ASSERT_NE(panel, 0u) << "the panel did not open";
    // A menu of another program comes up while the panel is open, and the others raise
    // themselves.
    others.push_back(desktop_->openWindow("another program's menu", true));
    ASSERT_NE(others.back(), 0u);
    for (const std::uint32_t window : others) desktop_->raiseWindow(window);
    std::this_thread::sleep_for(300ms);
    for (const std::uint32_t window : others) {
        EXPECT_TRUE(staysAbove(kPanel, window)) << "a window covers the open panel";
        EXPECT_TRUE(staysAbove(kStatusStrip, window)) << "a window covers the status strip";
    }
    if (paper) {
        EXPECT_TRUE(staysAbove(kOverlay, panel)) << "the panel stands above the paper";
    }
    EXPECT_TRUE(desktop_->windowVisible(kPanel)) << "the panel closed";
}

INSTANTIATE_TEST_SUITE_P(Paper, DesktopTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "on" : "off"; });

}  // namespace
