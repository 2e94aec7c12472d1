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

#include "Desktop.h"
#include "host/State.h"
#include "platform/Defaults.h"
#include "support/HostFixture.h"

namespace {

using namespace std::chrono_literals;
using host::Json;
namespace fs = std::filesystem;

const fs::path kApp = fs::path(MIRL_BUNDLE_DIR) / "Contents/MacOS/Mirl Tove";
const std::string kPanel = "^Mirl Tove Panel$";
const std::string kStatusStrip = "^Mirl Tove Status$";
// Generous: the test build runs under the sanitizers, several tests at once.
constexpr auto kPatience = 20s;

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kPatience) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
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

// What the paper look changes on the simulated Mac.
Json displayLook(const Json& state) {
    return {{"filters", state["filters"]}, {"nightShift", state["nightShift"]}};
}

class AppTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        desktop_ = std::make_unique<mirltest::Desktop>();
        ASSERT_EQ(desktop_->error(), "");
        ::setenv("XDG_RUNTIME_DIR", root().c_str(), 1);
        baseline_ = displayLook(host::read());
    }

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
        desktop_.reset();
        ::unsetenv("XDG_RUNTIME_DIR");
        ::unsetenv("QT_QPA_PLATFORM");
        HostFixture::TearDown();
    }

    fs::path logOf(std::size_t index) const {
        return root().parent_path() / (root().filename().string() + "-app" + std::to_string(index));
    }

    pid_t launch() {
        const pid_t pid =
            mirltest::startProgram(kApp, {}, {.out = logOf(apps_.size()).string(), .err = "=out"});
        EXPECT_GT(pid, 0);
        apps_.push_back(pid);
        return pid;
    }

    std::optional<int> exitOf(pid_t pid, std::chrono::milliseconds timeout = kPatience) {
        return mirltest::waitExit(pid, timeout);
    }

    static platform::Defaults domain() { return *platform::Defaults::suite("app.mirl.Screen"); }
    static bool has(const char* key) { return domain().object(key).has_value(); }

    bool paperLookShown() const { return displayLook(host::read()) != baseline_; }
    bool panelShown() const { return desktop_->windowVisible(kPanel); }

    // Up and running: the baseline captured, the guard watching, the paper look on screen.
    void expectRunning(pid_t app) {
        ASSERT_TRUE(waitUntil([] { return has("systemBaseline"); })) << "no baseline captured";
        ASSERT_TRUE(waitUntil([&] { return guardsOf(app).size() == 1; })) << "no guard";
        ASSERT_TRUE(waitUntil([&] { return paperLookShown(); })) << "no paper look";
        ASSERT_TRUE(waitUntil([&] { return desktop_->windowVisible(kStatusStrip); }));
    }

    std::unique_ptr<mirltest::Desktop> desktop_;
    std::vector<pid_t> apps_;
    Json baseline_;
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

}  // namespace
