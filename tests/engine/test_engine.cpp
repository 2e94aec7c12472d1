/*
 * Runs the engine against the host's simulated display settings and a preferences store, from
 * creation through start() to stop(). A setter stores its value, saves the whole set of keys and
 * starts a fade or shows the result at once; the tests step fades and announcements by hand
 * instead of waiting for timers. Preferences are read when the engine is created, so a test that
 * needs stored values writes them before makeEngine(). The tests with a guard process also check
 * that stop() ends it before the old display settings return.
 */
#include <unistd.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/RoomMatch.h"
#include "engine/SettingsStore.h"
#include "platform/qt/DistributedNotifications.h"
#include "system/Recovery.h"

namespace {

using enginetest::EngineFixture;
using host::Json;

class EngineTest : public EngineFixture {
protected:
    // The filters' warmth the state shows after each of the fade's remaining steps.
    std::vector<double> runFade(Engine& engine) {
        std::vector<double> warmths;
        // The loop ends only when fadeTick() itself finishes the fade, so the number of values
        // returned is the number of steps that were left.
        while (engine.fading()) {
            engine.fadeTick();
            warmths.push_back(number("filters.warmth"));
        }
        return warmths;
    }
    // The share of the way covered after step i of n, slow at both ends: for 12 steps it is about
    // 0.0197 after the first, 0.5 after the sixth and exactly 1 after the last.
    static double smoothstep(int i, int n) {
        const double t = static_cast<double>(i) / n;
        return t * t * (3 - 2 * t);
    }
};

TEST_F(EngineTest, CreatingTheEngineShowsNothingAndTouchesNoDisplaySetting) {
    const Json before = host::read();
    auto engine = makeEngine();
    // Calls that write are recognised by their name, with Set anywhere in it or set at its start.
    // Comparing the whole state afterwards also catches a write under some other name.
    for (const auto& call : host::calls::all()) {
        const bool write =
            call.name.find("Set") != std::string::npos || call.name.rfind("set", 0) == 0;
        EXPECT_FALSE(write) << call.name;
    }
    EXPECT_EQ(host::read(), before);
    EXPECT_FALSE(engine->overlay().isVisible());
    EXPECT_FALSE(engine->loading());
    EXPECT_FALSE(engine->running());
}

TEST_F(EngineTest, SavesTheSixteenKeysInOrderWithTheirTypes) {
    // The list is compared in order, so adding, removing or moving a saved key has to be matched
    // here.
    const std::vector<std::string> order(SettingsStore::savedKeys.begin(),
                                         SettingsStore::savedKeys.end());
    EXPECT_EQ(order, (std::vector<std::string>{
                         "enabled", "mode", "grayscale", "grayLevel", "colorLevel", "tint", "ink",
                         "cotton", "autoSchedule", "dayHour", "dayMode", "eveningHour", "nightHour",
                         "eveningMode", "nightMode", "toveNoDither"}));

    prefs().set("toveOpened", true);
    auto engine = makeEngine();
    // One change writes all sixteen keys, not just the mode, which is how the defaults below reach
    // the store.
    engine->setMode(Mode::sunset);
    const plist::Dict saved = prefs().dictionaryRepresentation();
    // Mode, tint and ink follow from the switch to sunset, whose presets are 0.5 and 0.2. The
    // other values are defaults. Hours must be stored as integers, switches as booleans and levels
    // as real numbers.
    const plist::Dict want{
        {"enabled", true},      {"mode", "sunset"},       {"grayscale", true},
        {"grayLevel", 1.0},     {"colorLevel", 0.55},     {"tint", 0.5},
        {"ink", 0.2},           {"cotton", 0.5},          {"autoSchedule", false},
        {"dayHour", 7},         {"dayMode", "paper"},     {"eveningHour", 18},
        {"nightHour", 22},      {"eveningMode", "amber"}, {"nightMode", "ember"},
        {"toveNoDither", false}};
    for (const auto& key : order) {
        ASSERT_TRUE(saved.count(key)) << key;
        EXPECT_EQ(saved.at(key), want.at(key)) << key;
    }
    // Keys of others are left alone.
    EXPECT_EQ(saved.at("toveOpened"), plist::Value(true));
}

TEST_F(EngineTest, HostilePreferencesLoadDefaultsForThoseKeysAndKeepTheRest) {
    // Each key is judged alone, so a bad one does not spoil its neighbours. A finite level out of
    // range is moved to the limit, but a value of the wrong kind, or one that isn't finite, gives
    // the default.
    prefs().update([](plist::Dict& d) {
        d["enabled"] = 0;                                      // exact: false
        d["mode"] = "Amber";                                   // no mode: paper
        d["grayscale"] = "yes";                                // text: default true
        d["grayLevel"] = 0.1;                                  // clamped up
        d["colorLevel"] = 3;                                   // clamped down
        d["tint"] = std::numeric_limits<double>::quiet_NaN();  // not finite: paper's preset
        d["ink"] = 5.0;                                        // clamped to 0.8
        d["cotton"] = -std::numeric_limits<double>::infinity();
        // Far outside the hours of a day, this falls back to the default 7 and is not cut to 23.
        // The text "19" below is likewise not read as a number.
        d["dayHour"] = std::int64_t{1} << 62;
        d["eveningHour"] = "19";
        d["nightHour"] = 23;
        d["eveningMode"] = "dusk";
        d["nightMode"] = "red";
        d["toveNoDither"] = 1.0;
        // Only the entry whose name is text is loaded; the other is skipped without losing the
        // list.
        d["paperPauseApps"] = plist::Dict{{"com.a.Editor", "Editor"}, {"com.b.Bad", 5}};
    });
    auto engine = makeEngine();
    EXPECT_FALSE(engine->enabled());
    EXPECT_EQ(engine->mode(), Mode::paper);
    EXPECT_TRUE(engine->grayscale());
    EXPECT_EQ(engine->grayLevel(), 0.25);
    EXPECT_EQ(engine->colorLevel(), 1.0);
    EXPECT_EQ(engine->warmth(), 0.25);
    EXPECT_EQ(engine->ink(), 0.8);
    EXPECT_EQ(engine->cotton(), 0.5);
    EXPECT_EQ(engine->dayHour(), 7);
    EXPECT_EQ(engine->eveningHour(), 18);
    EXPECT_EQ(engine->nightHour(), 23);
    EXPECT_EQ(engine->eveningMode(), Mode::amber);
    EXPECT_EQ(engine->nightMode(), Mode::red);
    EXPECT_TRUE(engine->noDither());
    EXPECT_EQ(engine->pauseApps(), (QMap<QString, QString>{{"com.a.Editor", "Editor"}}));

    // The next save writes sound values and leaves the pause list to its own writer.
    engine->setCotton(0.6);
    EXPECT_EQ(prefs().object("tint"), plist::Value(0.25));
    EXPECT_EQ(prefs().object("dayHour"), plist::Value(7));
    // Both entries are still stored, including the one skipped on loading, because a save doesn't
    // write this key.
    EXPECT_EQ(prefs().object("paperPauseApps")->asDict()->size(), 2u);
}

TEST_F(EngineTest, ABurstOfSavesPostsOneChangeNotificationOnTheSessionBus) {
    // The notification's name is split into a path, an interface and a member. A listener on the
    // bus matches on these, so changing one of them would cut it off without an error.
    const auto name = platform::qt::distributed::signalName(SettingsStore::changedNotification);
    EXPECT_EQ(name.path, "/app/mirl/Screen");
    EXPECT_EQ(name.interface, "app.mirl.Screen");
    EXPECT_EQ(name.member, "changed");

    // The listener must be on the bus before the first change, since D-Bus does not keep signals
    // for those who subscribe later.
    enginetest::ChangeListener listener;
    ASSERT_TRUE(listener.listening()) << "needs a D-Bus session bus";

    auto engine = makeEngine();
    // Ten saves leave one pending announcement. Firing it by hand sends it without waiting for the
    // delay to run out.
    for (int i = 0; i < 10; ++i) engine->setWarmth(0.1 * i);
    EXPECT_TRUE(engine->announcementPending());
    engine->fireAnnouncement();
    EXPECT_FALSE(engine->announcementPending());
    EXPECT_EQ(listener.heard(), 1);
}

TEST_F(EngineTest, TurningOnShowsTheGrainAtOnceAndFadesInTwelveSteps) {
    prefs().set("enabled", false);
    auto engine = makeEngine();
    engine->setEnabled(true);
    EXPECT_TRUE(engine->overlay().paperOn());
    EXPECT_DOUBLE_EQ(engine->overlay().last().grain, 0.4);
    // The grain is drawn by the overlay and appears with the switch, but the filters wait for the
    // first tick of the fade.
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetWarmthIntensity"), 0);

    const std::vector<double> warmths = runFade(*engine);
    ASSERT_EQ(warmths.size(), 12u);
    // The filter gets twice the engine's warmth, so paper's 0.25 ends at 0.5. The first tick
    // already shows step 1, hence i + 1: 0.5 x 0.0197 is about 0.0098.
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(warmths[i], 2 * 0.25 * smoothstep(i + 1, 12), 1e-9) << i;
    EXPECT_EQ(warmths.back(), 0.5);
    EXPECT_DOUBLE_EQ(engine->overlay().matte(), 0.1125);
    EXPECT_TRUE(flag("filters.categories.1"));
    EXPECT_TRUE(flag("filters.categories.4"));
    // Night Shift stays 0: sent once, on the first step.
    EXPECT_EQ(nightShiftSends(), std::vector<double>{0});
    // A tick after the end changes nothing.
    host::calls::clear();
    engine->fadeTick();
    EXPECT_TRUE(host::calls::all().empty());
}

TEST_F(EngineTest, AChangeMidFadeContinuesFromWhatIsShown) {
    auto engine = makeEngine();
    engine->apply({.fade = true, .save = false});
    // Five of twelve steps cover about 0.376 of the way, so both ends of the range are excluded
    // and the new fade has a real starting point in between.
    for (int i = 0; i < 5; ++i) engine->fadeTick();
    const double w = engine->shownW(), m = engine->shownM();
    ASSERT_GT(w, 0);
    ASSERT_LT(w, 0.25);

    engine->setMode(Mode::ember);
    // The new fade starts from the values on screen, not from the old fade's target or from zero;
    // otherwise the picture would jump when the mode changes. It also gets its full twelve steps
    // again.
    EXPECT_EQ(engine->currentFade().w0, w);
    EXPECT_EQ(engine->currentFade().m0, m);
    host::calls::clear();
    const std::vector<double> warmths = runFade(*engine);
    ASSERT_EQ(warmths.size(), 12u);
    EXPECT_NEAR(warmths[0], 2 * (w + (1.0 - w) * smoothstep(1, 12)), 1e-9);
    // Ember's target of 1.0 would double to 2.0, so the filter's value is capped at 1.0.
    EXPECT_EQ(warmths.back(), 1.0);
    EXPECT_DOUBLE_EQ(engine->overlay().matte(), 0.45 * 0.45);

    // Night Shift rises to full, sent only when it moved by more than 0.02.
    const std::vector<double> sends = nightShiftSends();
    ASSERT_FALSE(sends.empty());
    EXPECT_LT(sends.size(), 12u);
    // Small moves are skipped, which could leave the strength just short of full, so the last send
    // must be the end value itself. It is compared as a float because that is the precision it
    // travels in.
    EXPECT_FLOAT_EQ(sends.back(), 1.0f);
    for (std::size_t i = 1; i < sends.size(); ++i) EXPECT_GT(sends[i] - sends[i - 1], 0.02);
}

TEST_F(EngineTest, RedModeShowsTheRedFilterAndColorModeItsOwnGreyLevel) {
    // Grey is stored as off, so the red filter has to come from the mode alone, and the later
    // switch to color can show that it turns grey on.
    prefs().set("mode", "red");
    prefs().set("grayscale", false);
    auto engine = makeEngine();
    engine->apply({.save = false});
    EXPECT_TRUE(flag("filters.categories.1"));
    EXPECT_EQ(host::get("filters.types.1"), Json(16));

    // The level is set while red is showing and takes effect with the color mode, which uses this
    // one instead of the general grey level.
    engine->setColorLevel(0.6);
    engine->setMode(Mode::color);
    EXPECT_TRUE(engine->grayscale());
    runFade(*engine);
    EXPECT_EQ(host::get("filters.types.1"), Json(1));
    EXPECT_DOUBLE_EQ(number("filters.grayscaleIntensity"), 0.6);
    // Color's preset warmth of 0.2, doubled for the filter.
    EXPECT_DOUBLE_EQ(number("filters.warmth"), 0.4);
}

TEST_F(EngineTest, TurningOffDropsTheFiltersAtTheFirstStepAndFadesToNothing) {
    prefs().set("mode", "ember");
    auto engine = makeEngine();
    engine->apply({.save = false});
    // Night Shift has to be at full strength first, or its return to 0 at the end would prove
    // nothing.
    ASSERT_EQ(nightShiftSends().back(), 1.0);
    host::calls::clear();

    engine->setEnabled(false);
    EXPECT_FALSE(engine->overlay().paperOn());
    EXPECT_EQ(engine->overlay().last().grain, 0.0);
    engine->fadeTick();
    EXPECT_FALSE(flag("filters.categories.1"));
    // The color filter goes at the first step, but the warmth must fade. It has covered only about
    // 0.02 of the way here, so the screen is still almost as warm as before.
    EXPECT_GT(number("filters.warmth"), 0.9);
    runFade(*engine);
    EXPECT_EQ(number("filters.warmth"), 0.0);
    EXPECT_FALSE(flag("filters.categories.4"));
    EXPECT_EQ(engine->overlay().matte(), 0.0);
    // The overlay can be hidden only once the fade is over, because the matte it draws is still
    // fading until then.
    EXPECT_FALSE(engine->overlay().isVisible());
    EXPECT_EQ(nightShiftSends().back(), 0.0);
    EXPECT_FALSE(flag("nightShift.enabled"));
}

TEST_F(EngineTest, PresetsLoadOnlyOnARealModeChange) {
    auto engine = makeEngine();
    // Values unlike the presets, so that a preset loaded by mistake would show.
    engine->setWarmth(0.7);
    engine->setInk(0.1);
    QSignalSpy modeChanged(engine.get(), &Engine::modeChanged);

    host::calls::clear();
    // Choosing the current mode again keeps the user's values and emits no signal, yet it still
    // saves and starts a fade.
    engine->setMode(Mode::paper);  // already paper
    EXPECT_EQ(engine->warmth(), 0.7);
    EXPECT_EQ(engine->ink(), 0.1);
    EXPECT_EQ(modeChanged.count(), 0);
    EXPECT_TRUE(engine->fading());
    EXPECT_EQ(prefs().object("tint"), plist::Value(0.7));

    // Grey is turned off first to show that color mode turns it back on. The record is cleared
    // after it, as this setter shows its result at once.
    engine->setGrayscale(false);
    host::calls::clear();
    engine->setMode(Mode::color);
    EXPECT_EQ(modeChanged.count(), 1);
    EXPECT_EQ(engine->warmth(), 0.2);
    EXPECT_EQ(engine->ink(), 0.3);
    EXPECT_TRUE(engine->grayscale());
    // The preset writes show nothing at once: the one fade brings them.
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetWarmthIntensity"), 0);
    // The fade's target already holds the new preset, so the presets have to be stored before the
    // fade is set up.
    EXPECT_EQ(engine->currentFade().w1, 0.2);
    EXPECT_EQ(prefs().object("mode"), plist::Value("color"));

    engine->setMode(Mode::sunset);
    EXPECT_EQ(engine->warmth(), 0.5);
    EXPECT_EQ(engine->ink(), 0.2);
}

TEST_F(EngineTest, LookSettingsReactToEveryWriteTheSwitchesOnlyToChanges) {
    auto engine = makeEngine();
    QSignalSpy warmthChanged(engine.get(), &Engine::warmthChanged);
    // Removing the key makes a save visible: it returns only if the engine writes its keys again,
    // even when the value is the same as before.
    prefs().remove("tint");
    engine->setWarmth(engine->warmth());
    EXPECT_EQ(warmthChanged.count(), 0);
    EXPECT_EQ(prefs().object("tint"), plist::Value(0.25));
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetWarmthIntensity"), 1);
    EXPECT_TRUE(engine->announcementPending());

    prefs().remove("tint");
    host::calls::clear();
    // Both switches already have these values, so nothing may be saved, shown or faded.
    engine->setEnabled(true);
    engine->setNoDither(false);
    EXPECT_FALSE(prefs().object("tint"));
    EXPECT_TRUE(host::calls::all().empty());
    EXPECT_FALSE(engine->fading());

    // Brightness, unchanged, still applies at once and saves.
    engine->setBrightness(1.0);
    EXPECT_EQ(prefs().object("tint"), plist::Value(0.25));
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetWarmthIntensity"), 1);
}

TEST_F(EngineTest, TheLastPeriodIsKeptOnlyWhileItIsStillInForce) {
    // Frozen clock: 12:00 on the 15th, in the day period that began at 07:00.
    const auto stamp = [](int day, int hour) {
        return plist::Date::fromUnix(
            static_cast<double>(QDateTime(QDate(2026, 6, day), QTime(hour, 0)).toSecsSinceEpoch()));
    };
    struct Row {
        const char* name;
        plist::Value period;
        plist::Date at;
        bool kept;
    };
    // The name alone isn't enough: a stamp from 08:00 on the 14th belongs to the day period before
    // the one that began at 07:00 on the 15th, so it is dropped.
    const std::vector<Row> rows = {
        {"same period, stamped after it began", "day", stamp(15, 8), true},
        {"same name, stamped the day before", "day", stamp(14, 8), false},
        {"another period", "evening", stamp(15, 8), false},
        {"not text", 3, stamp(15, 8), false},
    };
    for (const Row& row : rows) {
        prefs().set(SettingsStore::lastPeriodKey, row.period);
        prefs().set(SettingsStore::lastPeriodAtKey, row.at);
        // A new engine for each row, because the stored period is read on creation.
        auto engine = makeEngine();
        ASSERT_EQ(engine->lastPeriod().has_value(), row.kept) << row.name;
        if (row.kept) {
            // The start is worked out from the schedule, so it reads 07:00 and not the 08:00 of
            // the stamp.
            EXPECT_EQ(engine->lastPeriod()->began, QDateTime(QDate(2026, 6, 15), QTime(7, 0)));
        }
    }
}

TEST_F(EngineTest, StartShowsTheLookWithTheGuardAndStopPutsTheBaselineBack) {
    // Night Shift is on at a strength of its own before the start, so putting the old state back
    // can be told apart from just switching it off.
    host::set("nightShift.enabled", true);
    host::set("nightShift.strength", 0.25);
    const Json before = host::read();
    auto engine = makeEngine({.guardExecutable = MIRL_BUNDLE_DIR "/Contents/MacOS/MirlGuard"});
    engine->start();

    EXPECT_TRUE(engine->running());
    EXPECT_TRUE(engine->timersRunning());
    EXPECT_TRUE(prefs().object(Recovery::baselineKey));
    auto* guard = engine->guardProcess();
    ASSERT_TRUE(guard && guard->launched());
    EXPECT_TRUE(guard->isRunning());
    // The guard leads its own process group, so a signal sent to the engine's group, such as an
    // interrupt from the terminal, does not end it too.
    EXPECT_EQ(getpgid(guard->pid()), guard->pid());
    // Until the guard blocks SIGTERM the signal would kill it by default, and the exit status
    // checked below would not be 0.
    ASSERT_TRUE(enginetest::waitUntilBlocksSigterm(guard->pid(), std::chrono::seconds(10)));
    EXPECT_TRUE(flag("filters.categories.1"));
    EXPECT_EQ(number("filters.warmth"), 0.5);
    EXPECT_TRUE(engine->overlay().isVisible());

    engine->stop();
    EXPECT_FALSE(engine->timersRunning());
    EXPECT_FALSE(guard->isRunning());
    EXPECT_EQ(guard->exitStatus(), 0);
    // This key is written when a recovery after a crash has happened. After an orderly stop both
    // it and the baseline must be absent, or the next start would find traces of a crash.
    EXPECT_FALSE(prefs().object(Recovery::lastCrashRecoveryKey)) << "the guard recovered";
    EXPECT_FALSE(prefs().object(Recovery::baselineKey));
    EXPECT_EQ(host::read()["filters"], before["filters"]);
    EXPECT_EQ(host::read()["nightShift"], before["nightShift"]);
    EXPECT_FALSE(engine->overlay().isVisible());

    // A second stop, and settings written after stop, change nothing.
    const plist::Dict saved = prefs().dictionaryRepresentation();
    host::calls::clear();
    engine->stop();
    engine->setWarmth(0.9);
    engine->setMode(Mode::red);
    EXPECT_TRUE(host::calls::all().empty());
    EXPECT_EQ(prefs().dictionaryRepresentation(), saved);
}

TEST_F(EngineTest, StopWaitsForASlowGuardBeforeItRestores) {
    const Json before = host::read();
    // This guard writes to the display settings on its way out, which makes the order visible:
    // restoring before it has ended would leave its values in place.
    auto engine = makeEngine({.guardExecutable = MIRL_TEST_BIN_DIR "/slow_guard"});
    engine->start();
    ASSERT_TRUE(engine->guardProcess()->launched());
    ASSERT_TRUE(enginetest::waitUntilBlocksSigterm(engine->guardProcess()->pid(),
                                                   std::chrono::seconds(10)));
    engine->stop();
    // The guard's late write came before the restore, which therefore wins.
    EXPECT_EQ(engine->guardProcess()->exitStatus(), 0);
    EXPECT_EQ(host::read()["filters"], before["filters"]);
}

TEST_F(EngineTest, StartingWithThePaperScreenOffCapturesTheBaselineAndShowsNothing) {
    prefs().set("enabled", false);
    auto engine = makeEngine();
    engine->start();
    // The baseline is kept from the start even though nothing is shown, so the state before the
    // engine's first change is known when the paper screen is turned on later.
    EXPECT_TRUE(prefs().object(Recovery::baselineKey));
    EXPECT_TRUE(engine->timersRunning());
    EXPECT_FALSE(flag("filters.categories.1"));
    EXPECT_FALSE(flag("filters.categories.4"));
    EXPECT_FALSE(engine->overlay().isVisible());
    engine->stop();
}

TEST_F(EngineTest, TheDitherSwitchActsOnlyOnAChangeWhileRunningAndStopPutsDitheringBack) {
    auto engine = makeEngine();
    engine->setNoDither(true);  // not running yet: stored, nothing switched
    EXPECT_TRUE(flag("framebuffers[0].properties.enableDither"));
    EXPECT_EQ(prefs().object("toveNoDither"), plist::Value(true));

    // Starting applies the stored wish, so the setting made before it takes effect now.
    engine->start();
    EXPECT_FALSE(flag("framebuffers[0].properties.enableDither"));
    engine->setNoDither(false);
    EXPECT_TRUE(flag("framebuffers[0].properties.enableDither"));
    EXPECT_EQ(prefs().object("toveNoDither"), plist::Value(false));
    engine->setNoDither(true);
    EXPECT_FALSE(flag("framebuffers[0].properties.enableDither"));
    // The switch is still on at this point, so dithering returns because of the stop and not
    // because of a setter.
    engine->stop();
    EXPECT_TRUE(flag("framebuffers[0].properties.enableDither"));
}

TEST_F(EngineTest, TheRoomRatioLoadsOnlyWithASafeStoredBrightness) {
    struct Row {
        const char* name;
        std::optional<plist::Value> brightness;
        std::optional<double> ratio;
    };
    // The stored ratio counts only if the stored brightness is missing or high enough; the rows
    // place the limit above 0.2 and not above 0.25.
    const std::vector<Row> rows = {
        {"no brightness", std::nullopt, 0.8},
        {"bright enough", plist::Value(0.25), 0.8},
        {"too dim", plist::Value(0.2), std::nullopt},
    };
    prefs().set(SettingsStore::roomRatioKey, 0.8);
    for (const Row& row : rows) {
        if (row.brightness) {
            prefs().set(SettingsStore::brightnessKey, *row.brightness);
        } else {
            // The store lives across the rows, so the key is removed where a row has none.
            prefs().remove(SettingsStore::brightnessKey);
        }
        auto engine = makeEngine();
        EXPECT_EQ(engine->room().ratio(), row.ratio) << row.name;
        // The stored brightness only decides about the ratio; the engine itself begins at 1.0 in
        // all three rows.
        EXPECT_EQ(engine->brightness(), 1.0) << row.name;
    }
}

TEST_F(EngineTest, ABundleWithoutAGuardStartsAndStopsNormally) {
    auto engine = makeEngine();  // the test program has no bundle, so no "MirlGuard"
    engine->start();
    EXPECT_EQ(engine->guardProcess(), nullptr);
    // Without a guard the look is still shown and taken back; only the separate process is absent.
    EXPECT_TRUE(flag("filters.categories.1"));
    engine->stop();
    EXPECT_FALSE(flag("filters.categories.1"));
}

TEST_F(EngineTest, TheLifeCycleEndsStoppedForGoodWhereWritesNeitherSaveNorShow) {
    auto engine = makeEngine();
    EXPECT_EQ(engine->life(), Engine::Life::ready);
    engine->start();
    EXPECT_EQ(engine->life(), Engine::Life::running);
    engine->stop();
    // Stopping twice must be harmless and leave the engine stopped.
    engine->stop();
    EXPECT_EQ(engine->life(), Engine::Life::stopped);

    // Sends what earlier saves left pending, so that the check for a pending announcement below
    // can only be about the writes after the stop.
    engine->fireAnnouncement();
    host::calls::clear();
    const auto saved = prefs().object("tint");
    engine->setWarmth(0.9);
    // The mode change replaces the 0.9 just set with ember's preset, which shows that setters
    // still update the values in memory after a stop.
    engine->setMode(Mode::ember);
    engine->setDayHour(9);
    EXPECT_EQ(engine->warmth(), Modes::warmthPreset(Mode::ember)) << "the value itself is kept";
    EXPECT_EQ(prefs().object("tint"), saved);
    EXPECT_FALSE(engine->announcementPending());
    EXPECT_FALSE(engine->fading());
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetCategoryEnabled"), 0);
}

}  // namespace
