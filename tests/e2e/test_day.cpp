// The running application through the day's events: the hot key from the desktop, a system
// prompt on the simulated Mac, a paused application coming to the front, other programs' windows
// coming up over the paper, and the paper turned on while the panel is open.
#include <gtest/gtest.h>

#include <QPoint>
#include <QRect>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <thread>

#include "WholeProgram.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using host::Json;
namespace fs = std::filesystem;

using mirltest::kApp;
using mirltest::kMirlHost;
using mirltest::kPanel;
using mirltest::kStatusStrip;
using mirltest::waitUntil;

const std::string kOverlay = "^Mirl Tove overlay$";
const std::string kHotKey = "ctrl+alt+super+Escape";

double millisSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

class DayTest : public mirltest::WholeProgramTest {
protected:
    void SetUp() override {
        WholeProgramTest::SetUp();
        if (HasFatalFailure()) return;
        domain().set("toveOpened", true);  // no first-launch panel over the desktop
    }

    void TearDown() override {
        if (app_ > 0) endProgram(app_, root() / "app.log");
        WholeProgramTest::TearDown();
    }

    static std::optional<bool> enabledSaved() {
        const auto value = domain().object("enabled");
        if (!value || !value->asBool()) return std::nullopt;
        return *value->asBool();
    }

    bool overlayShown() const { return desktop_->windowVisible(kOverlay); }

    void launch() {
        app_ =
            mirltest::startProgram(kApp, {}, {.out = (root() / "app.log").string(), .err = "=out"});
        ASSERT_GT(app_, 0);
    }

    // Up and running with the paper look and its overlay on screen.
    void launchAndWait() {
        launch();
        ASSERT_TRUE(waitUntil([&] { return paperLookShown(); })) << "no paper look";
        ASSERT_TRUE(waitUntil([&] { return overlayShown(); })) << "no overlay";
        // Everything observed: the last start steps follow the first apply closely.
        std::this_thread::sleep_for(300ms);
    }

    static void mirlHost(const std::vector<std::string>& args) {
        ASSERT_EQ(mirltest::runProgram(kMirlHost, args), 0);
    }
    bool xdotool(const std::vector<std::string>& args) const {
        return mirltest::runProgram(MIRL_XDOTOOL, args) == 0;
    }

    // Every overlay window stands above `window` in the X server's stacking order, and still
    // does a moment later.
    bool paperStaysAbove(std::uint32_t window) const {
        const auto above = [&] { return desktop_->allAbove(kOverlay, window); };
        if (!waitUntil(above, 1s, 5ms)) return false;
        std::this_thread::sleep_for(200ms);
        return above();
    }

    bool openPanel() const {
        if (panelShown()) return true;
        const QRect strip = desktop_->windowGeometry(kStatusStrip);
        return !strip.isEmpty() && desktop_->click(strip.center()) &&
               waitUntil([&] { return panelShown(); }, 5s);
    }

    pid_t app_ = -1;
};

TEST_F(DayTest, TheDesktopHotKeyFlipsThePaperScreenBothWays) {
    launchAndWait();
    const Json shown = host::read()["filters"];

    const auto pressed = Clock::now();
    ASSERT_TRUE(xdotool({"key", "ctrl+alt+super+Escape"}));
    // The first change the press makes: the look starts fading out on the simulated Mac.
    ASSERT_TRUE(waitUntil([&] { return host::read()["filters"] != shown; }, 5s, 1ms));
    std::cout << "hot-key press to the first change: " << millisSince(pressed) << " ms\n";
    EXPECT_TRUE(waitUntil([] { return enabledSaved() == false; }));
    EXPECT_TRUE(waitUntil([&] { return !paperLookShown(); }));
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }));

    ASSERT_TRUE(xdotool({"key", "ctrl+alt+super+Escape"}));
    EXPECT_TRUE(waitUntil([] { return enabledSaved() == true; }));
    EXPECT_TRUE(waitUntil([&] { return paperLookShown(); }));
    EXPECT_TRUE(waitUntil([&] { return overlayShown(); }));
}

TEST_F(DayTest, TheHotKeyWorksWhileThePanelHoldsTheKeyboard) {
    domain().set("toveOpened", false);  // the first launch opens the panel by itself
    launchAndWait();
    const std::string panel = "^Mirl Tove Panel$";
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(panel); })) << "no panel";

    EXPECT_TRUE(desktop_->pressKey(panel, "ctrl+alt+super+Escape"));
    EXPECT_TRUE(waitUntil([] { return enabledSaved() == false; }));
    EXPECT_TRUE(waitUntil([&] { return !paperLookShown(); }));
    EXPECT_TRUE(desktop_->windowVisible(panel)) << "the hot key closed the panel";
}

TEST_F(DayTest, ASecurityAgentWindowLiftsTheOverlayUntilItHasBeenGoneForACheck) {
    launchAndWait();
    const double now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    mirlHost({"set", "processes",
              Json::array({{{"pid", 4242},
                            {"path",
                             "/System/Library/Frameworks/Security.framework/Versions/A/"
                             "MachServices/SecurityAgent.bundle/Contents/MacOS/SecurityAgent"},
                            {"startTime", now}}})
                  .dump()});
    const auto shownAt = Clock::now();
    mirlHost({"set", "windows",
              Json::array({{{"ownerPID", 4242},
                            {"number", 77},
                            {"layer", 0},
                            {"alpha", 1.0},
                            {"bounds", {{"X", 500}, {"Y", 300}, {"Width", 400}, {"Height", 200}}},
                            {"onScreen", true}}})
                  .dump()});
    ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }, 5s)) << "the overlay stayed";
    const double liftedAfter = millisSince(shownAt);
    std::cout << "prompt shown to overlay lifted: " << liftedAfter << " ms\n";
    // One check every half second, with room for the sanitizers and xdotool's own start.
    EXPECT_LT(liftedAfter, 1500);
    // The colour filters stay as they are: only the overlay steps aside.
    EXPECT_TRUE(paperLookShown());
    // A window that comes up meanwhile does not bring the paper back early.
    const std::uint32_t window = desktop_->openWindow("another program", false);
    ASSERT_NE(window, 0u);
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(overlayShown()) << "the paper came back over the prompt";

    const auto goneAt = Clock::now();
    mirlHost({"set", "windows", "[]"});
    ASSERT_TRUE(waitUntil([&] { return overlayShown(); }, 5s)) << "the overlay did not come back";
    const double backAfter = millisSince(goneAt);
    std::cout << "prompt gone to overlay back: " << backAfter << " ms\n";
    // Two negative checks in a row: never at the first one.
    EXPECT_GT(backAfter, 400);
    EXPECT_TRUE(paperStaysAbove(window)) << "the paper came back under a window";
}

TEST_F(DayTest, ActivatingAPausedApplicationPausesTheLookAndAnotherBringsItBack) {
    domain().set("paperPauseApps", plist::Dict{{"com.example.Reader", "Reader"}});
    launchAndWait();

    mirlHost({"activate", "com.example.Reader"});
    EXPECT_TRUE(waitUntil([&] { return !paperLookShown(); })) << "the look stayed";
    EXPECT_TRUE(waitUntil([&] { return !overlayShown(); }));
    EXPECT_EQ(enabledSaved(), true);  // paused, not switched off

    mirlHost({"activate", "com.example.Notes"});
    EXPECT_TRUE(waitUntil([&] { return paperLookShown(); })) << "the look did not come back";
    EXPECT_TRUE(waitUntil([&] { return overlayShown(); }));
}

TEST_F(DayTest, WindowsMappedOrRaisedAfterThePaperEndBelowIt) {
    launchAndWait();
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kStatusStrip); }));
    // Our own status strip too: the paper lies over everything, and lets clicks through.
    for (const std::uint32_t strip : desktop_->windowsNamed(kStatusStrip))
        EXPECT_TRUE(paperStaysAbove(strip)) << "the status strip stands above the paper";
    // A program's window and another program's menu (override-redirect, never managed).
    for (const bool overrideRedirect : {false, true}) {
        SCOPED_TRACE(overrideRedirect ? "override-redirect" : "plain window");
        const auto opened = Clock::now();
        const std::uint32_t window = desktop_->openWindow("another program", overrideRedirect);
        ASSERT_NE(window, 0u);
        EXPECT_TRUE(waitUntil([&] { return desktop_->allAbove(kOverlay, window); }, 1s, 1ms))
            << "the window stays above the paper";
        std::cout << "window mapped to papered again: " << millisSince(opened) << " ms\n";
        EXPECT_TRUE(paperStaysAbove(window));

        desktop_->raiseWindow(window);
        std::this_thread::sleep_for(300ms);  // under a window manager the raise goes through it
        EXPECT_TRUE(paperStaysAbove(window)) << "the window raised itself above the paper";
    }
}

// The ways to turn the paper on from the open panel, at the panel's top-left corner.
struct TurnOn {
    const char* name;
    QPoint click;  // in the panel; none for the hot key
};
constexpr QPoint kMainSwitch(288, 45);
constexpr QPoint kEmberTile(165, 188);

TEST_F(DayTest, TurningThePaperOnLeavesThePanelOpenWithTheKeyboard) {
    domain().set("enabled", false);
    launch();
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kStatusStrip); })) << "not running";
    ASSERT_TRUE(waitUntil([] { return domain().object("systemBaseline").has_value(); }));
    for (const TurnOn& way : {TurnOn{"the main switch", kMainSwitch},
                              TurnOn{"a mode tile", kEmberTile}, TurnOn{"the hot key", {}}}) {
        SCOPED_TRACE(way.name);
        ASSERT_EQ(enabledSaved(), false);
        ASSERT_TRUE(waitUntil([&] { return !overlayShown(); }));
        ASSERT_TRUE(openPanel()) << "the panel did not open";
        std::this_thread::sleep_for(300ms);  // shown, painted, holding the keyboard
        if (way.click.isNull()) {
            ASSERT_TRUE(desktop_->typeKey(kHotKey));
        } else {
            const QRect panel = desktop_->windowGeometry(kPanel);
            ASSERT_FALSE(panel.isEmpty());
            ASSERT_TRUE(desktop_->click(panel.topLeft() + way.click));
        }
        EXPECT_TRUE(waitUntil([] { return enabledSaved() == true; })) << "the paper stayed off";
        EXPECT_TRUE(waitUntil([&] { return overlayShown(); })) << "no overlay";
        std::this_thread::sleep_for(500ms);
        EXPECT_TRUE(panelShown()) << "turning the paper on closed the panel";
        // Escape typed to whatever holds the keyboard closes the panel: the panel does.
        ASSERT_TRUE(desktop_->typeKey("Escape"));
        EXPECT_TRUE(waitUntil([&] { return !panelShown(); }, 5s)) << "the panel lost the keyboard";

        ASSERT_TRUE(desktop_->typeKey(kHotKey));  // off again, for the next way
        ASSERT_TRUE(waitUntil([] { return enabledSaved() == false; }));
    }
}

}  // namespace
