// A started engine's reactions that only show across several of its parts: the schedule
// settings written with their own value, a period change that finds its mode in place, what the
// upkeep tick leaves alone, the paper lock held by the tick, and the change announcement on its
// real timer.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/PaperLocking.h"
#include "engine/SettingsStore.h"
#include "host/Verbs.h"
#include "platform/qt/Clock.h"
#include "platform/qt/DistributedNotifications.h"

namespace {

using enginetest::EngineFixture;
using host::Json;

// The first, a middle and the last of the keys a save writes: a save puts all three back.
const char* const kSavedSample[] = {"enabled", "dayHour", "toveNoDither"};

class EngineReactionsTest : public EngineFixture {
protected:
    void TearDown() override {
        engine_.reset();
        EngineFixture::TearDown();
    }

    Engine& started() {
        engine_ = makeEngine();
        engine_->start();
        settle();
        engine_->fireAnnouncement();
        return *engine_;
    }
    void settle() {
        QCoreApplication::processEvents();
        while (engine_ && engine_->fading()) engine_->fadeTick();
    }
    static void at(int hour, int minute = 0) {
        platform::qt::Clock::set(std::chrono::system_clock::from_time_t(
            QDateTime(QDate(2026, 6, 15), QTime(hour, minute)).toSecsSinceEpoch()));
    }
    static plist::Value now() {
        return plist::Value(plist::Date::fromUnix(platform::qt::Clock::seconds()));
    }
    void forgetSaved() {
        for (const char* key : kSavedSample) prefs().remove(key);
    }
    bool saved() {
        for (const char* key : kSavedSample)
            if (!prefs().object(key)) return false;
        return true;
    }
    // Calls that write a display setting (filters, Night Shift, backlights, dithering).
    static int displayWrites() {
        int writes = 0;
        for (const auto& call : host::calls::all())
            writes += call.name.find("Set") != std::string::npos || call.name.rfind("set", 0) == 0;
        return writes;
    }
    static bool filterOn(int category) {
        return host::get("filters.categories." + std::to_string(category))
            .value_or(Json(false))
            .get<bool>();
    }

    std::unique_ptr<Engine> engine_;
};

TEST_F(EngineReactionsTest, AScheduleSettingWrittenUnchangedRunsTheScheduleAgainAndSaves) {
    prefs().set("autoSchedule", true);
    at(12);
    Engine& engine = started();
    struct Row {
        const char* name;
        std::function<void(Engine&)> rewrite;
        void (Engine::*changed)();
    };
    const std::vector<Row> rows = {
        {"autoSchedule", [](Engine& e) { e.setAutoSchedule(e.autoSchedule()); },
         &Engine::autoScheduleChanged},
        {"dayHour", [](Engine& e) { e.setDayHour(e.dayHour()); }, &Engine::dayHourChanged},
        {"eveningHour", [](Engine& e) { e.setEveningHour(e.eveningHour()); },
         &Engine::eveningHourChanged},
        {"nightHour", [](Engine& e) { e.setNightHour(e.nightHour()); }, &Engine::nightHourChanged},
        {"dayMode", [](Engine& e) { e.setDayMode(e.dayMode()); }, &Engine::dayModeChanged},
        {"eveningMode", [](Engine& e) { e.setEveningMode(e.eveningMode()); },
         &Engine::eveningModeChanged},
        {"nightMode", [](Engine& e) { e.setNightMode(e.nightMode()); }, &Engine::nightModeChanged},
    };
    int minute = 0;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QSignalSpy changed(&engine, row.changed);
        // A mode picked by hand holds within the period; the rewrite puts the period's back.
        at(12, ++minute);
        engine.setMode(Mode::sunset);
        settle();
        engine.upkeepTimer();
        ASSERT_EQ(engine.mode(), Mode::sunset);
        at(12, ++minute);
        row.rewrite(engine);
        settle();
        EXPECT_EQ(engine.mode(), Mode::paper) << "the hand-picked mode was kept";
        EXPECT_EQ(prefs().object("lastPeriodAt"), now()) << "the period was not recorded afresh";

        // With the period's mode in place, the write alone saves and announces.
        engine.fireAnnouncement();
        forgetSaved();
        at(12, ++minute);
        row.rewrite(engine);
        EXPECT_TRUE(saved());
        EXPECT_TRUE(engine.announcementPending());
        EXPECT_EQ(prefs().object("lastPeriodAt"), now());
        EXPECT_EQ(changed.count(), 0) << "nothing moved";
        engine.fireAnnouncement();
    }
}

TEST_F(EngineReactionsTest, APeriodChangeThatFindsItsModeInPlaceOnlyRecordsThePeriod) {
    // Modes without Night Shift, so an upkeep tick has nothing of its own to send.
    prefs().set("autoSchedule", true);
    prefs().set("eveningMode", "sunset");
    prefs().set("nightMode", "paper");
    at(12);
    Engine& engine = started();
    ASSERT_EQ(engine.lastPeriod()->name, "day");
    struct Row {
        int pickAt;  // the hour at which the coming period's mode is picked by hand
        Mode mode;
        int beginsAt;
        const char* period;
    };
    const Row rows[] = {{17, Mode::sunset, 18, "evening"}, {21, Mode::paper, 22, "night"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.period);
        at(row.pickAt);
        engine.setMode(row.mode);
        settle();
        engine.fireAnnouncement();
        forgetSaved();
        host::calls::clear();
        QSignalSpy modeChanged(&engine, &Engine::modeChanged);

        at(row.beginsAt);
        engine.upkeepTimer();
        ASSERT_TRUE(engine.lastPeriod());
        EXPECT_EQ(engine.lastPeriod()->name, row.period);
        EXPECT_EQ(engine.lastPeriod()->began,
                  QDateTime(QDate(2026, 6, 15), QTime(row.beginsAt, 0)));
        EXPECT_EQ(prefs().object("lastPeriod"), plist::Value(row.period));
        EXPECT_EQ(prefs().object("lastPeriodAt"), now());
        EXPECT_EQ(engine.mode(), row.mode);
        EXPECT_EQ(modeChanged.count(), 0);
        EXPECT_FALSE(saved()) << "the other settings were saved";
        EXPECT_FALSE(engine.announcementPending());
        EXPECT_FALSE(engine.fading());
        EXPECT_EQ(displayWrites(), 0) << "the look was shown again";
    }
}

TEST_F(EngineReactionsTest, TheUpkeepTickLeavesTheFiltersAloneWhileFadingPausedOrOff) {
    prefs().set("paperPauseApps", plist::Dict{{"com.example.Reader", "Reader"}});
    Engine& engine = started();
    struct Row {
        const char* name;
        std::function<void()> enter;
        std::function<void()> leave;
    };
    const std::vector<Row> rows = {
        {"fading",
         // Ember asks for Night Shift: a tick that re-asserted would send it.
         [&] { engine.setMode(Mode::ember); }, [&] { settle(); }},
        {"paused for an application",
         [&] {
             host::verbs::activate("com.example.Reader");
             watcher().check();
         },
         [&] {
             host::verbs::activate("com.example.Notes");
             watcher().check();
         }},
        {"off",
         [&] {
             engine.setEnabled(false);
             settle();
         },
         [&] {
             engine.setEnabled(true);
             settle();
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.enter();
        host::set("filters.categories.1", false);
        host::set("filters.categories.4", false);
        host::calls::clear();
        engine.tick();
        EXPECT_EQ(displayWrites(), 0);
        EXPECT_FALSE(filterOn(1));

        // Once it is over, the same drift is put back by the next tick.
        row.leave();
        host::set("filters.categories.1", false);
        engine.tick();
        EXPECT_TRUE(filterOn(1));
    }
}

TEST_F(EngineReactionsTest, TheUpkeepTickBendsTheSettingsBackIntoThePaperLock) {
    Engine& engine = started();
    engine.paperLock().set(PaperLock{.grayMin = 0.5});
    settle();
    struct Row {
        const char* name;
        std::function<void()> stray;
        std::function<bool()> held;
    };
    const std::vector<Row> rows = {
        {"colour mode", [&] { engine.setMode(Mode::color); },
         [&] { return engine.mode() == Mode::paper; }},
        {"grayscale off", [&] { engine.setGrayscale(false); }, [&] { return engine.grayscale(); }},
        {"grey level below the lock", [&] { engine.setGrayLevel(0.3); },
         [&] { return engine.grayLevel() == 0.5; }},
        {"paper screen off", [&] { engine.setEnabled(false); }, [&] { return engine.enabled(); }},
        {"the filter's strength lowered outside",
         [] { host::set("filters.grayscaleIntensity", 0.2); },
         [] { return host::get("filters.grayscaleIntensity")->get<double>() >= 0.49; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.stray();
        settle();
        ASSERT_FALSE(row.held()) << "nothing to enforce";
        engine.tick();
        settle();
        EXPECT_TRUE(row.held());
    }

    // While the displays sleep the tick does nothing, the lock's check included.
    engine.screensDidSleep();
    engine.setGrayscale(false);
    engine.tick();
    EXPECT_FALSE(engine.grayscale());
}

TEST_F(EngineReactionsTest, TheAnnouncementFollowsTheLastOfABurstOfSavesByAThirdOfASecond) {
    Engine& engine = started();  // before listening: its start announced
    enginetest::ChangeListener listener;
    ASSERT_TRUE(listener.listening()) << "needs a D-Bus session bus";

    // Ten saves 20 ms apart: each puts the announcement off again.
    QElapsedTimer sinceSave;
    qint64 longestGap = 0;
    for (int i = 0; i < 10; ++i) {
        if (i > 0) longestGap = std::max(longestGap, sinceSave.elapsed());
        engine.setCotton(0.05 * i);
        sinceSave.start();
        QTest::qWait(20);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return !engine.announcementPending(); }, 5000));
    // A coarse timer may round its interval down by a few percent; the test may see it late.
    const qint64 delayMs = std::llround(SettingsStore::announceDelay * 1000);
    const qint64 afterLast = sinceSave.elapsed();
    EXPECT_GE(afterLast, delayMs - 20);
    EXPECT_LE(afterLast, delayMs + 2500);
    const int burst = listener.heard();
    // Only a test held up between two saves for (nearly) the whole delay may hear more than one.
    if (longestGap < delayMs - 50) {
        EXPECT_EQ(burst, 1);
    }

    // Stopping leaves a pending announcement in place.
    engine.setCotton(0.7);
    engine.stop();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !engine.announcementPending(); }, 5000));
    EXPECT_EQ(listener.heard(), 1);
}

}  // namespace
