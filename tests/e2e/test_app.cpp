// The whole application: the real bundle on a desktop of its own, read back through the
// simulated Mac and the preferences files.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <QImage>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <thread>

#include "WholeProgram.h"
#include "support/GarbledBaselines.h"

namespace {

using namespace std::chrono_literals;
using host::Json;
namespace fs = std::filesystem;

using mirltest::displayLook;
using mirltest::kApp;
using mirltest::kMirlHost;
using mirltest::kPanel;
using mirltest::kPatience;
using mirltest::kStatusStrip;
using mirltest::waitUntil;

// A /proc file of a process that ends while it is read fails the read (libstdc++ throws then):
// that process is gone, so it reads as empty.
std::string slurp(const fs::path& path) {
    try {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    } catch (const std::ios_base::failure&) {
        return {};
    }
}

// The guard processes watching `app`: MirlGuard with the app's pid as its one argument.
std::vector<pid_t> guardsOf(pid_t app) {
    std::vector<pid_t> guards;
    const std::string wanted = "MirlGuard";
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline = slurp(entry.path() / "cmdline");
        const auto nul = cmdline.find('\0');
        if (nul == std::string::npos) continue;
        const std::string program = cmdline.substr(0, nul);
        const std::string arg = cmdline.substr(nul + 1, cmdline.find('\0', nul + 1) - nul - 1);
        if (fs::path(program).filename() == wanted && arg == std::to_string(app))
            guards.push_back(std::stoi(name));
    }
    return guards;
}

bool alive(pid_t pid) {
    const std::string stat = slurp("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class AppTest : public mirltest::WholeProgramTest {
protected:
    void TearDown() override {
        for (pid_t pid : apps_) {
            const auto guards = guardsOf(pid);
            if (!mirltest::waitExit(pid, 0ms)) {
                ::kill(pid, SIGKILL);
                mirltest::waitExit(pid);
            }
            for (pid_t guard : guards) ::kill(guard, SIGKILL);
        }
        if (HasFailure())
            for (std::size_t i = 0; i < apps_.size(); ++i)
                std::cerr << "--- application " << i << " ---\n" << slurp(logOf(i)) << "\n";
        WholeProgramTest::TearDown();
    }

    fs::path logOf(std::size_t index) const {
        return root().parent_path() / (root().filename().string() + "-app" + std::to_string(index));
    }

    pid_t launch(const fs::path& app = kApp) {
        const pid_t pid =
            mirltest::startProgram(app, {}, {.out = logOf(apps_.size()).string(), .err = "=out"});
        EXPECT_GT(pid, 0);
        apps_.push_back(pid);
        return pid;
    }

    std::optional<int> exitOf(pid_t pid, std::chrono::milliseconds timeout = kPatience) {
        return mirltest::waitExit(pid, timeout);
    }

    static bool has(const char* key) { return domain().object(key).has_value(); }

    // Clicks the status strip's button (the strip's window is the button with a 4-pixel margin).
    bool clickStatusItem() const {
        const QRect strip = desktop_->windowGeometry(kStatusStrip);
        return !strip.isEmpty() && desktop_->click(strip.center());
    }
    // The panel's window as it shows now, once it has been painted (the paper is not black).
    QImage panelShot() const {
        QImage shot;
        waitUntil([&] {
            const QRect panel = desktop_->windowGeometry(kPanel);
            if (panel.isEmpty()) return false;
            shot = desktop_->screenshot().copy(panel);
            return !shot.isNull() && qGray(shot.pixel(shot.width() / 2, 10)) > 128;
        });
        return shot;
    }

    // Up and running: the baseline captured, the guard watching, the paper look on screen.
    void expectRunning(pid_t app) {
        ASSERT_TRUE(waitUntil([] { return has("systemBaseline"); })) << "no baseline captured";
        ASSERT_TRUE(waitUntil([&] { return guardsOf(app).size() == 1; })) << "no guard";
        ASSERT_TRUE(waitUntil([&] { return paperLookShown(); })) << "no paper look";
        ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kStatusStrip); }));
    }

    std::vector<pid_t> apps_;
};

// The mean distance of two screenshots' pixels, 0 to 255.
double meanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull()) return 0;
    double sum = 0;
    for (int y = 0; y < a.height(); y += 4) {
        const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); x += 4)
            sum += (std::abs(qRed(ra[x]) - qRed(rb[x])) + std::abs(qGreen(ra[x]) - qGreen(rb[x])) +
                    std::abs(qBlue(ra[x]) - qBlue(rb[x]))) /
                   3.0;
    }
    return sum / ((a.height() / 4) * (a.width() / 4));
}

TEST_F(AppTest, RunsThePaperScreenAndPutsEverythingBackOnSigterm) {
    const QImage bare = desktop_->screenshot();
    const pid_t app = launch();
    expectRunning(app);
    const pid_t guard = guardsOf(app).front();

    // The overlay lies over the screen: the screenshot is no longer the bare desktop.
    QImage shot;
    EXPECT_TRUE(waitUntil([&] {
        shot = desktop_->screenshot();
        return meanDifference(bare, shot) > 1.0;
    })) << "the overlay does not show";
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    shot.save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/overlay.png"));

    // The first launch opens the panel by itself, once.
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "no panel on the first launch";
    EXPECT_EQ(domain().object("toveOpened"), plist::Value(true));

    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(exitOf(app), 0);
    EXPECT_EQ(displayLook(host::read()), baseline_);
    EXPECT_FALSE(has("systemBaseline"));
    EXPECT_TRUE(waitUntil([&] { return !alive(guard); })) << "the guard outlived the application";
    EXPECT_FALSE(has("lastCrashRecovery")) << "the guard recovered after a clean quit";
}

TEST_F(AppTest, QuittingWithABaselineNoCaptureWritesResetsTheDisplay) {
    domain().set("toveOpened", true);
    for (const auto& row : mirltest::garbled::rows()) {
        SCOPED_TRACE(row.name);
        // The user's own warmth, which a restore of the real baseline would put back.
        host::set("filters.categories.4", true);
        host::set("filters.warmth", 0.25);
        const pid_t app = launch();
        expectRunning(app);
        const auto captured = domain().object("systemBaseline");
        ASSERT_TRUE(captured && captured->asDict());
        domain().set("systemBaseline", row.make(*captured->asDict()));
        ASSERT_EQ(::kill(app, SIGTERM), 0);
        EXPECT_EQ(exitOf(app), 0);
        mirltest::garbled::expectReset(host::read(), row.name);
        EXPECT_FALSE(has("systemBaseline"));
    }
}

TEST_F(AppTest, TheGuardRestoresWhenTheApplicationIsKilled) {
    const pid_t app = launch();
    expectRunning(app);
    const pid_t guard = guardsOf(app).front();

    ASSERT_EQ(::kill(app, SIGKILL), 0);
    EXPECT_EQ(exitOf(app), 128 + SIGKILL);
    EXPECT_TRUE(waitUntil([&] { return !alive(guard); }));
    EXPECT_EQ(displayLook(host::read()), baseline_);
    EXPECT_TRUE(has("lastCrashRecovery"));
}

TEST_F(AppTest, ASecondLaunchHandsOverToTheFirst) {
    domain().set("toveOpened", true);  // no first-launch panel: only the hand-over opens it
    const pid_t first = launch();
    expectRunning(first);
    EXPECT_FALSE(panelShown());

    const pid_t second = launch();
    EXPECT_EQ(exitOf(second), 0);
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "the first did not show its panel";
    EXPECT_FALSE(mirltest::waitExit(first, 0ms)) << "the first instance ended";
    EXPECT_EQ(guardsOf(second).size(), 0u);
}

TEST_F(AppTest, AKilledInstancesSocketIsTakenOverByTheNextLaunch) {
    domain().set("toveOpened", true);
    const fs::path socket = root() / "Channels/app.mirl.Screen.socket";
    const pid_t killed = launch();
    expectRunning(killed);
    ASSERT_TRUE(fs::is_socket(socket));
    ASSERT_EQ(::kill(killed, SIGKILL), 0);
    EXPECT_EQ(exitOf(killed), 128 + SIGKILL);
    ASSERT_TRUE(fs::is_socket(socket)) << "left behind, as by any killed process";

    const pid_t next = launch();
    expectRunning(next);
    const pid_t second = launch();
    EXPECT_EQ(exitOf(second), 0);
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "the hand-over did not arrive";
    ASSERT_EQ(::kill(next, SIGTERM), 0);
    EXPECT_EQ(exitOf(next), 0);
    EXPECT_FALSE(fs::exists(socket)) << "a clean quit leaves no socket";
}

TEST_F(AppTest, LaunchesAtTheSameMomentLeaveOneRunning) {
    domain().set("toveOpened", true);
    const pid_t a = launch();
    const pid_t b = launch();
    // One of them hands over and exits 0; the other runs on.
    std::optional<int> first, second;
    ASSERT_TRUE(waitUntil([&] {
        if (!first) first = mirltest::waitExit(a, 0ms);
        if (!second) second = mirltest::waitExit(b, 0ms);
        return first.has_value() != second.has_value();
    }));
    const pid_t running = first ? b : a;
    EXPECT_EQ(first ? *first : *second, 0);
    expectRunning(running);
    EXPECT_FALSE(mirltest::waitExit(running, 500ms)) << "both instances ended";
}

TEST_F(AppTest, HostilePreferencesFallBackKeyByKey) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    domain().update([&](plist::Dict& d) {
        d["dayHour"] = std::numeric_limits<std::int64_t>::max();
        d["eveningHour"] = 25;
        d["nightHour"] = std::string("12");
        d["tint"] = nan;
        d["ink"] = inf;
        d["enabled"] = std::string("yes");
        d["grayLevel"] = 0.6;
        d["cotton"] = 0.3;
        d["mode"] = std::string("paper");
        d["someOtherKey"] = std::string("kept");
    });
    const pid_t app = launch();
    expectRunning(app);

    // The first save writes every setting; the bad ones come back as their defaults.
    ASSERT_TRUE(waitUntil([] { return domain().object("dayHour") == plist::Value(7); }));
    const auto d = domain();
    EXPECT_EQ(d.object("eveningHour"), plist::Value(18));
    EXPECT_EQ(d.object("nightHour"), plist::Value(22));
    EXPECT_EQ(d.object("enabled"), plist::Value(true));
    for (const char* key : {"tint", "ink"}) {
        auto value = d.object(key);
        ASSERT_TRUE(value && value->asReal()) << key;
        EXPECT_TRUE(std::isfinite(*value->asReal())) << key;
    }
    EXPECT_EQ(d.object("grayLevel"), plist::Value(0.6));
    EXPECT_EQ(d.object("cotton"), plist::Value(0.3));
    EXPECT_EQ(d.object("someOtherKey"), plist::Value(std::string("kept")));
    EXPECT_FALSE(mirltest::waitExit(app, 0ms));
}

TEST_F(AppTest, AnUnreadablePreferencesFileIsKeptAsideAndDefaultsApply) {
    fs::create_directories(root() / "Preferences");
    const fs::path file = root() / "Preferences/app.mirl.Screen.plist";
    std::ofstream(file) << "this is no property list";
    const pid_t app = launch();
    expectRunning(app);
    EXPECT_EQ(domain().object("enabled"), plist::Value(true));
    bool keptAside = false;
    for (const auto& entry : fs::directory_iterator(root() / "Preferences"))
        keptAside |=
            entry.path().filename().string().rfind("app.mirl.Screen.plist.corrupt-", 0) == 0 &&
            slurp(entry.path()) == "this is no property list";
    EXPECT_TRUE(keptAside);
}

TEST_F(AppTest, WhileTheFullApplicationRunsAnAlertShowsAndNothingStarts) {
    host::set("applications",
              Json::array({{{"bundleIdentifier", "app.mirl.Home"}, {"name", "Mirl"}}}));
    const pid_t app = launch();
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible("^Mirl Tove$"); })) << "no alert";
    EXPECT_FALSE(desktop_->windowVisible(kStatusStrip));
    // Return chooses the default button, "OK".
    std::optional<int> status;
    EXPECT_TRUE(waitUntil([&] {
        desktop_->pressKey("^Mirl Tove$", "Return");
        return (status = exitOf(app, 500ms)).has_value();
    }));
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(has("systemBaseline")) << "the engine started";
    EXPECT_EQ(displayLook(host::read()), baseline_);

    // SIGTERM ends the alert too.
    const pid_t again = launch();
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible("^Mirl Tove$"); }));
    ASSERT_EQ(::kill(again, SIGTERM), 0);
    EXPECT_EQ(exitOf(again), 0);
}

TEST_F(AppTest, CtrlQInThePanelQuitsThroughTheNormalPath) {
    const pid_t app = launch();
    expectRunning(app);
    const pid_t guard = guardsOf(app).front();
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    std::optional<int> status;
    EXPECT_TRUE(waitUntil([&] {
        desktop_->pressKey(kPanel, "ctrl+q");
        return (status = exitOf(app, 500ms)).has_value();
    }));
    EXPECT_EQ(status, 0);
    EXPECT_EQ(displayLook(host::read()), baseline_);
    EXPECT_TRUE(waitUntil([&] { return !alive(guard); }));
    EXPECT_FALSE(has("lastCrashRecovery"));
}

TEST_F(AppTest, ClickingTheStatusItemOpensAndClosesThePanel) {
    domain().set("toveOpened", true);
    const pid_t app = launch();
    expectRunning(app);
    EXPECT_FALSE(panelShown());

    ASSERT_TRUE(clickStatusItem());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); })) << "the click did not open the panel";
    const QRect strip = desktop_->windowGeometry(kStatusStrip);
    const QRect panel = desktop_->windowGeometry(kPanel);
    EXPECT_GE(panel.top(), strip.bottom()) << "not under the status item";
    EXPECT_EQ(panel.width(), 330);
    const QImage shot = panelShot();
    ASSERT_FALSE(shot.isNull()) << "the panel was not painted";
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    shot.save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel.png"));

    // A click on the status item while the panel shows closes it.
    ASSERT_TRUE(clickStatusItem());
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); }));
    EXPECT_FALSE(mirltest::waitExit(app, 0ms));
}

// The panel's "Pause in selected apps" header, from the panel's top-left corner (no notice
// above the tiles on a fresh simulated Mac).
constexpr QPoint kPauseGroup(165, 368);

// On a 1440 x 900 screen in the dark appearance, with the schedule on and eight paused
// applications, opening the list makes the panel taller than the screen: the popover stays
// under the status item and inside the screen, and its end scrolls into view. The two shots are
// kept for people to look at.
TEST_F(AppTest, TheTallDarkPanelFitsTheScreenAndScrollsToItsEnd) {
    desktop_.reset();
    desktop_ = std::make_unique<mirltest::Desktop>(QSize(1440, 900));
    ASSERT_EQ(desktop_->error(), "");
    host::set("appearance", "dark");
    domain().set("toveOpened", true);
    domain().set("autoSchedule", true);
    plist::Dict apps;
    for (int i = 1; i <= 8; ++i)
        apps["com.example.App" + std::to_string(i)] = "Application " + std::to_string(i);
    domain().set("paperPauseApps", apps);
    const pid_t app = launch();
    expectRunning(app);
    ASSERT_TRUE(clickStatusItem());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    const QRect strip = desktop_->windowGeometry(kStatusStrip);
    const QRect closed = desktop_->windowGeometry(kPanel);
    ASSERT_TRUE(desktop_->click(closed.topLeft() + kPauseGroup));
    QRect open;
    ASSERT_TRUE(waitUntil([&] {
        open = desktop_->windowGeometry(kPanel);
        return open.height() > closed.height();
    })) << "the list did not open";
    std::this_thread::sleep_for(300ms);  // its rows painted
    open = desktop_->windowGeometry(kPanel);
    EXPECT_GE(open.top(), strip.bottom()) << "over the status item";
    EXPECT_LE(open.bottom(), 899) << "taller than the screen";
    EXPECT_GT(open.height(), 800) << "the panel should need all the room there is";

    auto shotOf = [&](const QRect& area) {
        const QImage shot = desktop_->screenshot().copy(area);
        EXPECT_FALSE(shot.isNull());
        return shot;
    };
    const QImage top = shotOf(open);
    // The dark paper under the tiles and under the list's rows alike.
    for (const QPoint at : {QPoint(10, 120), QPoint(40, kPauseGroup.y() + 80)})
        EXPECT_LT(qGray(top.pixel(at)), 60) << "not the dark paper at " << at.x() << "," << at.y();
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    top.save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel-dark-list.png"));

    ASSERT_TRUE(desktop_->scroll(open.center() + QPoint(0, open.height() / 4), 30));
    std::this_thread::sleep_for(300ms);
    const QImage end = shotOf(desktop_->windowGeometry(kPanel));
    EXPECT_GT(meanDifference(top, end), 5) << "the panel did not scroll";
    end.save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel-tall.png"));
    EXPECT_TRUE(panelShown());
}

// "Add Apps…" under the open, empty list, from the panel's top-left corner.
constexpr QPoint kAddApps(72, 443);
const std::string kChooser = "^Pause Paper Screen in Apps$";
const std::string kAlert = "^Some apps could not be added$";
// The alert's OK button, from its bottom-right corner.
constexpr QPoint kAlertOk(-49, -21);

// "Add Apps…" opens the chooser in front of the panel, which stays open while the chooser takes
// the keyboard (and the hot key still works); a folder that is no application, typed and
// confirmed, is opened, not added; an application without a bundle identifier brings the alert
// in front of it; once the alert is dismissed with the mouse the panel is still open and holds
// the keyboard. Read from the X server.
TEST_F(AppTest, TheChooserAndItsAlertStandInFrontOfThePanelWhichStaysOpen) {
    const fs::path notApp = root() / "Applications" / "Notes";
    const fs::path noIdentifier = root() / "Applications" / "Broken.app";
    fs::create_directories(notApp);
    fs::create_directories(noIdentifier);
    domain().set("toveOpened", true);
    const pid_t app = launch();
    expectRunning(app);
    ASSERT_TRUE(clickStatusItem());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    const QRect closed = desktop_->windowGeometry(kPanel);
    ASSERT_TRUE(desktop_->click(closed.topLeft() + kPauseGroup));
    ASSERT_TRUE(waitUntil([&] {
        return desktop_->windowGeometry(kPanel).height() > closed.height();
    })) << "the list did not open";
    std::this_thread::sleep_for(300ms);
    const QRect panel = desktop_->windowGeometry(kPanel);
    const auto panelWindow = desktop_->windowsNamed(kPanel);
    ASSERT_EQ(panelWindow.size(), 1u);
    auto inFront = [&](const std::string& name) {
        return desktop_->allAbove(name, panelWindow.front()) &&
               desktop_->windowGeometry(name).intersects(panel);
    };

    ASSERT_TRUE(desktop_->click(panel.topLeft() + kAddApps));
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kChooser); })) << "no chooser";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(panelShown()) << "the chooser closed the panel";
    EXPECT_TRUE(inFront(kChooser)) << "the chooser is not in front of the panel";
    // The chooser is modal: a click elsewhere leaves it and the panel as they are.
    const QRect chooser = desktop_->windowGeometry(kChooser);
    const QPoint elsewhere(5, 795);
    ASSERT_FALSE(chooser.contains(elsewhere) || panel.contains(elsewhere));
    ASSERT_TRUE(desktop_->click(elsewhere));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(desktop_->windowVisible(kChooser)) << "a click elsewhere closed the chooser";
    EXPECT_TRUE(panelShown());
    // The hot key still turns the paper off, and leaves both open.
    ASSERT_TRUE(desktop_->typeKey("ctrl+alt+super+Escape"));
    EXPECT_TRUE(waitUntil([&] { return !paperLookShown(); })) << "the hot key went unheard";
    EXPECT_TRUE(desktop_->windowVisible(kChooser));
    EXPECT_TRUE(panelShown());

    // The name of nothing that exists leaves both open (the chooser shows no window of its own).
    ASSERT_TRUE(desktop_->typeText((root() / "Applications" / "Nowhere").string()));
    ASSERT_TRUE(desktop_->typeKey("Return"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(desktop_->windowVisible(kChooser)) << "a name of nothing closed the chooser";
    EXPECT_TRUE(panelShown()) << "a name of nothing closed the panel";

    ASSERT_TRUE(desktop_->typeKey("ctrl+a"));
    ASSERT_TRUE(desktop_->typeText(notApp.string()));
    ASSERT_TRUE(desktop_->typeKey("Return"));
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(desktop_->windowVisible(kChooser)) << "a folder that is no application was taken";
    EXPECT_FALSE(desktop_->windowVisible(kAlert));

    ASSERT_TRUE(desktop_->typeKey("ctrl+a"));
    ASSERT_TRUE(desktop_->typeText(noIdentifier.string()));
    ASSERT_TRUE(desktop_->typeKey("Return"));
    ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kAlert); })) << "no alert";
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(desktop_->windowVisible(kChooser));
    EXPECT_TRUE(panelShown()) << "the alert closed the panel";
    EXPECT_TRUE(inFront(kAlert)) << "the alert is not in front of the panel";

    // Its OK button takes the mouse.
    ASSERT_TRUE(desktop_->click(desktop_->windowGeometry(kAlert).bottomRight() + kAlertOk));
    EXPECT_TRUE(waitUntil([&] { return !desktop_->windowVisible(kAlert); })) << "the alert stayed";
    std::this_thread::sleep_for(300ms);
    EXPECT_TRUE(panelShown()) << "dismissing the alert closed the panel";
    ASSERT_TRUE(desktop_->typeKey("Escape"));
    EXPECT_TRUE(waitUntil([&] { return !panelShown(); })) << "the panel lost the keyboard";
    EXPECT_FALSE(mirltest::waitExit(app, 0ms));
}

// The first process that runs `executable` and is not `other`; 0 when none.
pid_t processOf(const fs::path& executable, pid_t other) {
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline = slurp(entry.path() / "cmdline");
        const pid_t pid = std::stoi(name);
        if (pid != other && cmdline.substr(0, cmdline.find('\0')) == executable.string() &&
            alive(pid))
            return pid;
    }
    return 0;
}

// A copy of the built bundle whose Info.plist says build `build`.
void copyBundle(const fs::path& to, int build) {
    fs::create_directories(to.parent_path());
    fs::copy(MIRL_BUNDLE_DIR, to, fs::copy_options::recursive);
    const fs::path info = to / "Contents/Info.plist";
    std::string text = slurp(info);
    const std::string key = "<key>CFBundleVersion</key>";
    const auto at = text.find("<string>", text.find(key));
    const auto end = text.find("</string>", at);
    ASSERT_NE(end, std::string::npos);
    text.replace(at + 8, end - at - 8, std::to_string(build));
    std::ofstream(info, std::ios::trunc) << text;
}

// The version line's "Check for updates", from the panel's bottom-left corner, and the offer
// row's button, from its bottom-right corner.
constexpr QPoint kCheckForUpdates(200, -26);
constexpr QPoint kUpdateButton(-53, -154);

TEST_F(AppTest, ASignedNewerBuildFromTheFeedIsInstalledAndRelaunched) {
    const auto began = std::chrono::steady_clock::now();
    // The running copy lives where a user keeps it; the path has a space.
    const fs::path installed = root() / "My Apps/Mirl Tove.app";
    copyBundle(installed, 1);
    const fs::path newer = root() / "release-build/Mirl Tove.app";
    copyBundle(newer, 2);
    const fs::path out = root() / "release";  // feed addresses are URLs: no space here
    const std::string image = "file://" + (out / "MirlTove.dmg").string();
    const std::string make =
        "MIRL_HOST_TOOL='" MIRL_TOOLS_DIR "/mirl-host' '" MIRL_MAKE_RELEASE "' '" + newer.string() +
        "' '" + out.string() + "' '" + image + "' '" MIRL_UPDATE_SIGNER "' >/dev/null";
    ASSERT_EQ(std::system(make.c_str()), 0) << make;
    fs::remove_all(newer.parent_path());

    domain().set("toveOpened", true);
    domain().set("toveUpdateURL", "file://" + (out / "version.json").string());
    const fs::path executable = installed / "Contents/MacOS/Mirl Tove";
    const pid_t app = launch(executable);
    expectRunning(app);

    // Asked for a check from the version line (else the first check comes 30 s after launch),
    // the panel grows by the offer row, whose button installs.
    ASSERT_TRUE(clickStatusItem());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    const QRect bare = desktop_->windowGeometry(kPanel);
    desktop_->click(bare.bottomLeft() + kCheckForUpdates);
    QRect offered;
    ASSERT_TRUE(waitUntil(
        [&] {
            offered = desktop_->windowGeometry(kPanel);
            return offered.height() > bare.height();
        },
        45s))
        << "no offer shown";
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    panelShot().save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel-offer.png"));
    std::optional<int> status;
    ASSERT_TRUE(waitUntil([&] {
        desktop_->click(offered.bottomRight() + kUpdateButton);
        return (status = exitOf(app, 2s)).has_value();
    })) << "the offer was not installed";
    EXPECT_EQ(status, 0) << "the old build did not quit normally";

    // The new build starts from the same place, knows it was just updated and opens its panel.
    pid_t relaunched = 0;
    ASSERT_TRUE(waitUntil([&] { return (relaunched = processOf(executable, app)) != 0; }))
        << "no new build started";
    apps_.push_back(relaunched);
    EXPECT_NE(slurp(installed / "Contents/Info.plist").find("<string>2</string>"),
              std::string::npos);
    EXPECT_TRUE(waitUntil([&] { return guardsOf(relaunched).size() == 1; }));
    EXPECT_TRUE(waitUntil([&] { return panelShown(); })) << "the new build did not say Updated";
    EXPECT_FALSE(has("toveUpdatedTo")) << "the handshake was not taken";
    const QImage shot = panelShot();
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    shot.save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel-updated.png"));
    std::cerr << "install to relaunch: "
              << std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::steady_clock::now() - began)
                     .count()
              << " ms\n";
}

// A figure of /proc/PID/status in KiB ("VmRSS", "VmHWM"); -1 when it cannot be read.
std::int64_t statusKiB(pid_t pid, const std::string& name) {
    const std::string status = slurp("/proc/" + std::to_string(pid) + "/status");
    const auto at = status.find(name + ":");
    return at == std::string::npos ? -1 : std::stoll(status.substr(at + name.size() + 1));
}

// From the hot key's press until the display first changes; -1 ms when it does not. Then waits
// for `settled` (the fade's end).
std::chrono::milliseconds hotKeyAnswer(const std::function<bool()>& settled) {
    const Json look = displayLook(host::read());
    const auto pressed = std::chrono::steady_clock::now();
    const pid_t press = mirltest::startProgram(kMirlHost, {"hotkey"}, {});
    if (mirltest::waitExit(press, kPatience) != 0) return std::chrono::milliseconds(-1);
    const auto deadline = pressed + 10s;
    while (displayLook(host::read()) == look) {
        if (std::chrono::steady_clock::now() > deadline) return std::chrono::milliseconds(-1);
        std::this_thread::sleep_for(1ms);
    }
    const auto answered = std::chrono::steady_clock::now();
    if (!waitUntil(settled, 10s)) return std::chrono::milliseconds(-1);
    return std::chrono::duration_cast<std::chrono::milliseconds>(answered - pressed);
}

TEST_F(AppTest, AHundredMegabyteFeedIsRefusedAndTheHotKeyStillAnswers) {
    const fs::path feed = root() / "feed/version.json";
    fs::create_directories(feed.parent_path());
    {
        std::ofstream out(feed, std::ios::binary);
        out << R"({"version":"9.9","build":999,"url":"https://x/a.dmg","sha256":"ab","notes":")";
        const std::string block(1 << 20, 'n');
        for (int i = 0; i < 100; ++i) out << block;
        out << "\"}";
    }
    domain().set("toveOpened", true);
    domain().set("toveUpdateURL", "file://" + feed.string());
    const pid_t app = launch();
    expectRunning(app);
    const auto paperOff = [&] { return !paperLookShown(); };
    const auto paperOn = [&] { return paperLookShown(); };
    const auto before = hotKeyAnswer(paperOff);
    ASSERT_GE(before.count(), 0) << "the hot key was not answered";
    ASSERT_GE(hotKeyAnswer(paperOn).count(), 0);

    ASSERT_TRUE(clickStatusItem());
    ASSERT_TRUE(waitUntil([&] { return panelShown(); }));
    const QRect bare = desktop_->windowGeometry(kPanel);
    // The answer replaces the button in the version line; no offer row comes.
    const QRect line(bare.left(), bare.bottom() - 40, bare.width(), 30);
    const QImage asked = panelShot().isNull() ? QImage() : desktop_->screenshot().copy(line);
    const std::int64_t residentBefore = statusKiB(app, "VmRSS");
    desktop_->click(bare.bottomLeft() + kCheckForUpdates);
    QImage answered;
    EXPECT_TRUE(waitUntil([&] {
        std::this_thread::sleep_for(300ms);
        const QImage now = desktop_->screenshot().copy(line);
        const bool settled = now == answered && meanDifference(now, asked) > 0.5;
        answered = now;
        return settled;
    })) << "no answer in the version line";
    fs::create_directories(MIRL_ARTIFACTS_DIR);
    panelShot().save(QString::fromUtf8(MIRL_ARTIFACTS_DIR "/panel-huge-feed.png"));
    EXPECT_EQ(desktop_->windowGeometry(kPanel).height(), bare.height()) << "it was offered";
    const std::int64_t answeredKiB = statusKiB(app, "VmRSS");

    const auto during = hotKeyAnswer(paperOff);
    const std::int64_t resident = statusKiB(app, "VmRSS"), peak = statusKiB(app, "VmHWM");
    std::cerr << "a 100 MB feed in place: resident " << residentBefore / 1024
              << " MiB before the check, " << answeredKiB / 1024 << " MiB once answered, "
              << resident / 1024 << " MiB after the hot key (peak " << peak / 1024
              << " MiB); the hot key answered in " << during.count() << " ms (" << before.count()
              << " ms before the check)\n";
    EXPECT_GE(during.count(), 0) << "the hot key was not answered";
    EXPECT_LT(during.count(), before.count() + 1000);
    EXPECT_LT(answeredKiB - residentBefore, 64 * 1024) << "the feed was taken in";
    ASSERT_EQ(::kill(app, SIGTERM), 0);
    EXPECT_EQ(exitOf(app), 0) << "it no longer quits";
}

// How often `text` occurs in `in`.
std::size_t occurrences(const std::string& in, const std::string& text) {
    std::size_t n = 0;
    for (auto at = in.find(text); at != std::string::npos; at = in.find(text, at + text.size()))
        ++n;
    return n;
}

TEST_F(AppTest, GoingOnBatteryAppliesAndSavesOnceAndAsksPmsetOnce) {
    domain().set("toveOpened", true);  // no first-launch panel
    const fs::path heard = root().parent_path() / (root().filename().string() + "-bus");
    const pid_t monitor = mirltest::startProgram(
        "/usr/bin/dbus-monitor",
        {"--session", "type='signal',interface='app.mirl.Screen',member='changed'"},
        {.out = heard.string(), .err = ""});
    ASSERT_GT(monitor, 0);
    ASSERT_TRUE(waitUntil([&] { return !slurp(heard).empty(); })) << "the bus monitor is not up";
    const auto announced = [&] { return occurrences(slurp(heard), "member=changed"); };
    const pid_t app = launch();
    expectRunning(app);
    // The start's fades and announcements are over once nothing is announced for a while.
    std::size_t started = announced();
    for (int quiet = 0; quiet < 3;) {
        std::this_thread::sleep_for(500ms);
        const std::size_t now = announced();
        quiet = now == started ? quiet + 1 : 0;
        started = now;
    }
    Json before = host::read();
    ASSERT_EQ(before["pmset"]["runs"], Json(0)) << "no tool on mains";

    ASSERT_EQ(mirltest::runProgram(kMirlHost, {"power", "battery"}), 0);
    EXPECT_TRUE(waitUntil([&] { return announced() > started; })) << "no save announced";
    // Whatever else the change caused would have come by now.
    std::this_thread::sleep_for(1500ms);
    EXPECT_EQ(announced(), started + 1) << slurp(heard);
    Json after = host::read();
    EXPECT_EQ(after["pmset"]["runs"], Json(1));
    EXPECT_EQ(after["power"]["source"], Json("Battery Power"));
    for (Json* state : {&before, &after}) {
        state->erase("power");
        state->erase("pmset");
    }
    EXPECT_EQ(after, before) << "the look applied at once to what it was, nothing else moved";
    ::kill(monitor, SIGTERM);
    mirltest::waitExit(monitor);
}

}  // namespace
