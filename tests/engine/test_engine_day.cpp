// The engine through the day: what start registers, and what the schedule, pausing, the upkeep,
// the system events, the hot key and the prompt watch do to a started engine on the simulated
// Mac. Events come through a state watcher of the test's own; timers are run by hand.
#include <QCoreApplication>
#include <QTest>
#include <QVariantAnimation>
#include <filesystem>
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "engine/PromptLift.h"
#include "engine/PromptWatch.h"
#include "host/Verbs.h"
#include "overlay/OverlayWindow.h"
#include "overlay/Theme.h"
#include "platform/HotKey.h"
#include "platform/PlistFile.h"
#include "platform/UnifiedLog.h"
#include "platform/qt/Clock.h"
#include "platform/qt/DistributedNotifications.h"
#include "platform/qt/StateWatcher.h"

namespace {

using enginetest::EngineFixture;
using host::Json;
namespace hk = platform::hotkey;

class EngineDayTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        hk::resetForTesting();
    }
    void TearDown() override {
        engine_.reset();
        hk::resetForTesting();
        EngineFixture::TearDown();
    }

    // A started engine over the test's watcher, its first fade run to the end.
    Engine& started() {
        engine_ = makeEngine();
        engine_->start();
        settle();
        return *engine_;
    }
    // Queued work and a running fade, to the end.
    void settle() {
        QCoreApplication::processEvents();
        while (engine_ && engine_->fading()) engine_->fadeTick();
    }
    // The simulated Mac's events since the last look reach the engine.
    void deliver() {
        watcher().check();
        settle();
    }
    static void at(int hour, int minute = 0) {
        platform::qt::Clock::set(std::chrono::system_clock::from_time_t(
            QDateTime(QDate(2026, 6, 15), QTime(hour, minute)).toSecsSinceEpoch()));
    }
    static bool filterOn(int category) {
        return host::get("filters.categories." + std::to_string(category))
            .value_or(Json(false))
            .get<bool>();
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(EngineDayTest, StartRegistersTheHotKeyAndAPressTogglesOnTheMainThread) {
    Engine& engine = started();
    const auto hotKey = [] {
        return hk::press(hk::kVK_Escape, hk::kControlKey | hk::kOptionKey | hk::kCmdKey);
    };
    ASSERT_TRUE(hotKey());
    EXPECT_TRUE(engine.enabled()) << "the handler only queues the press";
    settle();
    EXPECT_FALSE(engine.enabled());
    EXPECT_FALSE(filterOn(1));
    // Three quick presses, handled in turn: the opposite state.
    for (int i = 0; i < 3; ++i) hotKey();
    settle();
    EXPECT_TRUE(engine.enabled());
    // Through the simulated Mac's press as well.
    host::verbs::hotKey();
    deliver();
    EXPECT_FALSE(engine.enabled());
}

TEST_F(EngineDayTest, SwitchingOffByHotKeyRaisesOnlyDimDisplaysToTheFloor) {
    Engine& engine = started();
    engine.setBrightness(0.3);  // pushed to every backlight: the levels below come after it
    host::set("displays", Json::parse(R"([
        {"id": 1, "builtin": true, "online": true, "backlight": 0.9, "backlightReadable": true},
        {"id": 2, "online": true, "backlight": 0.3, "backlightReadable": true},
        {"id": 3, "online": true, "backlight": 0.1, "backlightReadable": false}])"));
    engine.toggle();
    EXPECT_FALSE(engine.enabled());
    EXPECT_NEAR(engine.brightness(), 0.9, 1e-6) << "the main display's fresh reading";
    EXPECT_NEAR(number("displays[0].backlight"), 0.9, 1e-6) << "a bright display was darkened";
    EXPECT_NEAR(number("displays[1].backlight"), 0.5, 1e-6);
    EXPECT_NEAR(number("displays[2].backlight"), 0.1, 1e-6) << "an unreadable one is left alone";
    // With the main display dim as well, the floor itself.
    engine.toggle();
    engine.setBrightness(0.3);
    host::set("displays[0].backlight", 0.2);
    engine.toggle();
    EXPECT_DOUBLE_EQ(engine.brightness(), 0.5);
    EXPECT_NEAR(number("displays[0].backlight"), 0.5, 1e-6);
    // Switching on never touches the brightness.
    engine.setBrightness(0.3);
    engine.toggle();
    EXPECT_TRUE(engine.enabled());
    EXPECT_DOUBLE_EQ(engine.brightness(), 0.3);
}

TEST_F(EngineDayTest, AListedApplicationInFrontPausesTheLookAndThePauseListReevaluates) {
    prefs().set("paperPauseApps", plist::Dict{{"com.example.Reader", "Reader"}});
    Engine& engine = started();
    ASSERT_TRUE(filterOn(1));

    host::verbs::activate("com.example.Reader");
    watcher().check();  // no fade: the look goes at once
    EXPECT_EQ(engine.pausedApp(), QString("Reader"));
    EXPECT_FALSE(engine.paperShown());
    EXPECT_EQ(engine.pauseNote(), QString("Paused for Reader"));
    EXPECT_FALSE(filterOn(1));
    EXPECT_FALSE(engine.overlay().isVisible());

    // The pause list's own key: writing it stores "paperPauseApps" and looks at the front again.
    engine.setPauseApps({});
    EXPECT_EQ(prefs().object("paperPauseApps"), plist::Value(plist::Dict{}));
    EXPECT_FALSE(engine.pausedApp());
    EXPECT_TRUE(filterOn(1));

    // While the paper screen is off a listed application still counts, without a note.
    engine.setPauseApps({{"com.example.Reader", "Reader"}});
    engine.setEnabled(false);
    EXPECT_EQ(engine.pausedApp(), QString("Reader"));
    EXPECT_FALSE(engine.pauseNote());
}

TEST_F(EngineDayTest, PickedApplicationsJoinThePauseListByTheirBundles) {
    auto engine = makeEngine();
    const auto app = [&](const std::string& name, const plist::Dict& info) {
        const auto path = root() / "Applications" / name;
        std::filesystem::create_directories(path / "Contents");
        platform::plistfile::update(path / "Contents/Info.plist",
                                    [&](plist::Dict& dict) { dict = info; });
        return path;
    };
    const auto reader = app("Reader.app", {{"CFBundleIdentifier", "com.example.Reader"},
                                           {"CFBundleDisplayName", "Reader"}});
    const auto notes = app("Notes.app", {{"CFBundleIdentifier", "com.example.Notes"}});
    const auto nameless = app(
        "Blank.app", {{"CFBundleIdentifier", "com.example.Blank"}, {"CFBundleDisplayName", ""}});
    const auto folder = root() / "Applications";
    int writes = 0;
    QObject::connect(engine.get(), &Engine::pauseAppsChanged, [&] { ++writes; });

    EXPECT_FALSE(engine->addPauseApps({folder, reader, notes, nameless, root() / "gone.app"}));
    EXPECT_EQ(writes, 1);
    const QMap<QString, QString> want{{"com.example.Reader", "Reader"},
                                      {"com.example.Notes", "Notes"},
                                      {"com.example.Blank", ""}};
    EXPECT_EQ(engine->pauseApps(), want);
    EXPECT_EQ(prefs().object("paperPauseApps"),
              plist::Value(plist::Dict{{"com.example.Reader", "Reader"},
                                       {"com.example.Notes", "Notes"},
                                       {"com.example.Blank", ""}}));

    EXPECT_TRUE(engine->addPauseApps({reader}));  // listed under the same name already
    EXPECT_TRUE(engine->addPauseApps({}));
    engine->removePauseApp("com.example.Unknown");
    EXPECT_EQ(writes, 1);
    engine->removePauseApp("com.example.Notes");
    EXPECT_EQ(writes, 2);
    EXPECT_FALSE(engine->pauseApps().contains("com.example.Notes"));
}

TEST_F(EngineDayTest, TheUpkeepTickPutsBackWhatTheSystemChanged) {
    prefs().set("toveNoDither", true);
    Engine& engine = started();
    ASSERT_FALSE(flag("framebuffers[0].properties.enableDither"));

    // The user switches the colour filter off behind the engine's back.
    host::set("filters.categories.1", false);
    host::set("framebuffers[0].properties.enableDither", true);
    host::set("applications",
              Json::parse(R"([{"bundleIdentifier": "app.tapzap.TapZap", "name": "Tap Zap"},
                              {"bundleIdentifier": "com.iristech.Iris", "name": "Iris"}])"));
    host::verbs::activate("com.example.Reader");
    host::verbs::lock();  // missed by the notices: found by the poll
    engine.upkeepTimer();
    EXPECT_TRUE(filterOn(1));
    EXPECT_FALSE(flag("framebuffers[0].properties.enableDither"));
    EXPECT_EQ(engine.conflicts(), (QStringList{"Iris", "Tap Zap"}));
    EXPECT_TRUE(engine.screenLocked());
    ASSERT_EQ(engine.resets().count("dithering"), 1u);
    EXPECT_EQ(engine.resets().at("dithering").count, 1);
    const auto log = platform::unifiedlog::entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().subsystem, "app.mirl.Home");
    EXPECT_EQ(log.back().category, "display");
    EXPECT_EQ(log.back().message,
              "dithering was back on; switched off again (time 1, front app com.example.Reader, "
              "on battery false)");

    // Night Shift is sent afresh on every tick while the shown warmth asks for it.
    engine.setWarmth(0.85);
    settle();
    host::calls::clear();
    engine.tick();
    EXPECT_EQ(nightShiftSends().size(), 1u);
    EXPECT_NEAR(nightShiftSends().at(0), 0.7, 1e-6);

    // While the screens sleep the tick does nothing at all.
    host::verbs::sleepScreens();
    deliver();
    ASSERT_TRUE(engine.displayAsleep());
    host::set("filters.categories.1", false);
    host::calls::clear();
    engine.tick();
    EXPECT_FALSE(filterOn(1));
    EXPECT_TRUE(nightShiftSends().empty());
}

TEST_F(EngineDayTest, LockNoticesArriveOnTheSessionBus) {
    Engine& engine = started();
    ASSERT_TRUE(platform::qt::distributed::post("com.apple.screenIsLocked"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return engine.screenLocked(); }, 5000));
    ASSERT_TRUE(platform::qt::distributed::post("com.apple.screenIsUnlocked"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.screenLocked(); }, 5000));
}

TEST_F(EngineDayTest, ABurstOfReconfigurationsSettlesOnceAndAppearanceNoticesEachReapply) {
    Engine& engine = started();
    host::calls::clear();
    for (int i = 0; i < 3; ++i) {
        engine.displaysReconfigured(1);  // the begin flag: ignored
        engine.displaysReconfigured(1u << 4);
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.displaySettle().pending());
    EXPECT_DOUBLE_EQ(engine.displaySettle().delay(), 1.0);
    EXPECT_TRUE(host::calls::all().empty()) << "nothing before the displays settled";
    host::set("filters.categories.1", false);
    engine.displaySettle().fireNow();
    EXPECT_FALSE(engine.displaySettle().pending());
    EXPECT_TRUE(filterOn(1)) << "the settle runs the tick and re-applies";
    // Through the state watcher, as the running application gets it.
    host::verbs::reconfigure();
    watcher().check();
    QCoreApplication::processEvents();
    EXPECT_TRUE(engine.displaySettle().pending());

    // Two appearance changes close together: two re-applies, each 0.3 s after its own notice.
    host::verbs::appearance("dark");
    watcher().check();
    host::verbs::appearance("dark");
    watcher().check();
    EXPECT_EQ(engine.appearanceAppliesPending(), 2);
    EXPECT_EQ(engine.overlay().last().theme, Theme::day);
    engine.fireAppearanceApplies();
    EXPECT_EQ(engine.appearanceAppliesPending(), 0);
    EXPECT_EQ(engine.overlay().last().theme, Theme::night);
}

TEST_F(EngineDayTest, ASystemPromptLiftsTheOverlayAndItComesBackAfterTheGrace) {
    Engine& engine = started();
    ASSERT_TRUE(engine.overlay().shown());
    host::set("processes", Json::parse(R"([{"pid": 4242, "startTime": 1000,
        "path": "/System/Library/CoreServices/SecurityAgent.app/Contents/MacOS/SecurityAgent"}])"));
    host::set("windows", Json::parse(R"([{"ownerPID": 4242, "number": 7, "layer": 0,
        "alpha": 1.0, "onScreen": true,
        "bounds": {"X": 100, "Y": 100, "Width": 400, "Height": 200}}])"));
    engine.prompts().check();
    EXPECT_TRUE(engine.prompting());
    EXPECT_TRUE(engine.overlay().lifted());
    EXPECT_FALSE(engine.overlay().shown()) << "a lifted overlay is taken off the screen";
    EXPECT_TRUE(filterOn(1)) << "the filters are not touched";

    host::set("windows", Json::array());
    platform::qt::Clock::advance(PromptWatch::checkInterval);
    engine.prompts().check();
    EXPECT_TRUE(engine.prompts().gone());
    EXPECT_FALSE(engine.overlay().shown()) << "one negative check keeps it lifted";
    platform::qt::Clock::advance(PromptWatch::checkInterval);
    engine.prompts().check();
    EXPECT_FALSE(engine.prompting());
    EXPECT_TRUE(engine.overlay().shown());
    ASSERT_FALSE(engine.overlay().windows().empty());
    for (const auto& win : engine.overlay().windows()) {
        ASSERT_NE(win.window->dimAnimation(), nullptr) << "it comes back in a fade";
        EXPECT_EQ(win.window->dimAnimation()->duration(),
                  static_cast<int>(PromptWatch::returnFade * 1000 + 0.5));
    }

    // No check while the displays sleep.
    host::set("windows", Json::parse(R"([{"ownerPID": 4242, "number": 7, "layer": 0,
        "onScreen": true, "bounds": {"X": 0, "Y": 0, "Width": 400, "Height": 200}}])"));
    engine.screensDidSleep();
    engine.prompts().check();
    EXPECT_FALSE(engine.prompting());
}

TEST_F(EngineDayTest, TheScheduleFollowsTheClockAndAHandPickedModeHoldsUntilTheNextPeriod) {
    at(12);
    prefs().set("autoSchedule", true);
    Engine& engine = started();
    EXPECT_EQ(engine.mode(), Mode::paper);
    ASSERT_TRUE(engine.lastPeriod());
    EXPECT_EQ(engine.lastPeriod()->name, "day");
    EXPECT_EQ(engine.lastPeriod()->began.timeSpec(), Qt::UTC);
    EXPECT_EQ(prefs().object("lastPeriod"), plist::Value("day"));

    engine.setMode(Mode::sunset);
    at(17, 59);
    engine.upkeepTimer();
    EXPECT_EQ(engine.mode(), Mode::sunset) << "the hand-picked mode holds within the period";

    // A clock notice runs the schedule at once.
    at(18);
    host::verbs::clock();
    deliver();
    EXPECT_EQ(engine.mode(), Mode::amber);
    EXPECT_EQ(prefs().object("lastPeriod"), plist::Value("evening"));

    // A restart later in the same period keeps a hand-picked mode; one in the next period not.
    engine.setMode(Mode::paper);
    at(19);
    engine.stop();
    engine_ = makeEngine();
    engine_->start();
    EXPECT_EQ(engine_->mode(), Mode::paper);
    engine_->stop();
    at(22, 30);
    engine_ = makeEngine();
    engine_->start();
    EXPECT_EQ(engine_->mode(), Mode::ember);
}

TEST_F(EngineDayTest, WakeGoesOnOnlyWithTheScreensLit) {
    Engine& engine = started();
    host::verbs::sleep();  // the system sleeps; its screens go dark too
    deliver();
    ASSERT_TRUE(engine.displayAsleep());
    host::verbs::wake();  // a dark wake: the did-wake notice waits for the screens
    deliver();
    EXPECT_TRUE(engine.displayAsleep());
    host::verbs::lock();
    host::verbs::wakeScreens();
    deliver();
    EXPECT_FALSE(engine.displayAsleep());
    EXPECT_TRUE(engine.screenLocked()) << "the wake reads the lock";

    // After stop the notices still arrive and change nothing.
    engine.stop();
    const Json machine = host::read();
    const plist::Dict saved = prefs().dictionaryRepresentation();
    host::verbs::unlock();
    host::verbs::sleepScreens();
    host::verbs::wakeScreens();
    host::verbs::clock();
    host::verbs::reconfigure();
    deliver();
    engine.upkeepTimer();
    engine.displaySettle().fireNow();
    Json now = host::read();
    now.erase("events");
    now["locked"] = machine["locked"];
    now["screensAsleep"] = machine["screensAsleep"];
    Json before = machine;
    before.erase("events");
    EXPECT_EQ(now, before);
    EXPECT_EQ(prefs().dictionaryRepresentation(), saved);
    EXPECT_TRUE(engine.screenLocked());
}

}  // namespace
