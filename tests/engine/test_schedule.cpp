// The schedule's period table, its run decision and restart, across daylight-saving changes.
#include "engine/Schedule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/TimeZone.h"

namespace {

using Schedule::LastPeriod;
using Schedule::Period;
using Schedule::Settings;

QDateTime utc(int y, int mo, int d, int h, int mi = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::UTC);
}

// Runs every test with Berlin as the local zone. `TZ` belongs to the whole process, so the earlier
// value is put back afterwards and tests in other files see the zone they started with.
class ScheduleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Copied into a string, because the pointer from `getenv` may not survive the `setenv`
        // that follows. An empty `saved_` means the variable was not set, and it is then removed
        // instead of being set to an empty text.
        if (const char* tz = std::getenv("TZ")) saved_ = tz;
        useZone("Europe/Berlin");
    }
    void TearDown() override {
        if (saved_)
            ::setenv("TZ", saved_->c_str(), 1);
        else
            ::unsetenv("TZ");
        platform::timezone::resetSystemTimeZone();
    }
    static void useZone(const char* zone) {
        ::setenv("TZ", zone, 1);
        // Follows each change of `TZ`, here and in `TearDown`; keep the two together when adding
        // another change.
        platform::timezone::resetSystemTimeZone();
    }
    // A wall-clock time in Berlin outside any daylight-saving change: CET (+1) in January.
    static QDateTime berlin(int d, int h, int mi = 0) {
        // 18:00 in Berlin is 17:00 UTC in January. The offset is fixed, so the result does not
        // depend on the zone in force when it is called.
        return utc(2026, 1, d, h, mi).addSecs(-3600);
    }

private:
    std::optional<std::string> saved_;
};

// Unlike `berlin`, this is read in the process's own zone, so it belongs inside a test, after
// `SetUp` has chosen the zone.
QDateTime at(int day, int hour, int minute) {
    return QDateTime(QDate(2026, 6, day), QTime(hour, minute), Qt::LocalTime);
}

TEST_F(ScheduleTest, ThePeriodInForceAndWhenItBegan) {
    struct Row {
        Schedule::Settings hours;
        QDateTime now;
        const char* name;
        QDateTime began;
    };
    const Schedule::Settings usual{};
    // The hours need not follow the order day, evening, night. Here evening runs from 7 to 18,
    // night from 18 to 22, and day from 22 across midnight to 7.
    const Schedule::Settings unordered{.dayHour = 22, .eveningHour = 7, .nightHour = 18};
    // Day and evening start together and day wins, so evening is never in force.
    const Schedule::Settings sameStart{.dayHour = 9, .eveningHour = 9, .nightHour = 22};
    const std::vector<Row> rows = {
        {usual, at(15, 6, 59), "night", at(14, 22, 0)},
        {usual, at(15, 7, 0), "day", at(15, 7, 0)},
        {usual, at(15, 17, 59), "day", at(15, 7, 0)},
        {usual, at(15, 18, 0), "evening", at(15, 18, 0)},
        {usual, at(15, 22, 0), "night", at(15, 22, 0)},
        {usual, at(15, 0, 30), "night", at(14, 22, 0)},
        {unordered, at(15, 23, 0), "day", at(15, 22, 0)},
        {unordered, at(15, 8, 0), "evening", at(15, 7, 0)},
        {unordered, at(15, 19, 0), "night", at(15, 18, 0)},
        {sameStart, at(15, 10, 0), "day", at(15, 9, 0)},
    };
    for (const Row& row : rows) {
        const Schedule::Period p = Schedule::periodAt(row.hours, row.now);
        EXPECT_EQ(p.name, row.name) << row.now.toString().toStdString();
        EXPECT_EQ(p.began, row.began) << row.now.toString().toStdString();
    }
    EXPECT_EQ(Schedule::periodAt(usual, at(15, 19, 0)).mode, Mode::amber);
}

TEST_F(ScheduleTest, MinutesSinceAStartHourStayInTheDayForAnyHour) {
    // Multiplying either limit by 60 would overflow, so the hour has to be brought into one day
    // before it is turned into minutes. The values 24, -1 and -25 test the wrap just outside 0 to
    // 23.
    for (long long hour : {0LL, 23LL, 24LL, -1LL, -25LL, std::numeric_limits<long long>::max(),
                           std::numeric_limits<long long>::min()}) {
        for (int minute : {0, 719, 1439}) {
            const int d = Schedule::minutesSince(minute, hour);
            EXPECT_GE(d, 0) << hour << " " << minute;
            EXPECT_LT(d, 1440) << hour << " " << minute;
        }
    }
    EXPECT_EQ(Schedule::minutesSince(7 * 60 + 5, 7), 5);
    // 06:00 is 60 minutes short of 07:00, so the start meant is yesterday's: 1440 - 60 = 1380.
    EXPECT_EQ(Schedule::minutesSince(6 * 60, 7), 1380);
}

struct PeriodRow {
    const char* label;
    int day, evening, night;
    int hour, minute;  // on 10 January, Berlin
    const char* name;
    int beganDay, beganHour;  // January day and hour of `began`
};

// The schedule on, the paper screen on, in `mode`.
Schedule::RunInputs running(Mode mode = Mode::paper) {
    // The other fields keep their defaults. In particular `lastPeriod` is empty, so the first
    // `run` with these inputs treats any period as new.
    Schedule::RunInputs in;
    in.autoSchedule = true;
    in.enabled = true;
    in.mode = mode;
    return in;
}

// Deriving from `ScheduleTest` gives each row the Berlin zone and its restoring.
class ScheduleTable : public ScheduleTest, public ::testing::WithParamInterface<PeriodRow> {};

TEST_P(ScheduleTable, PeriodInForce) {
    const PeriodRow& row = GetParam();
    Settings s;
    s.dayHour = row.day;
    s.eveningHour = row.evening;
    s.nightHour = row.night;
    const Period p = Schedule::periodAt(s, berlin(10, row.hour, row.minute));
    EXPECT_EQ(p.name, row.name);
    EXPECT_EQ(p.began, berlin(row.beganDay, row.beganHour));
    // The mode is looked up in the settings by the period's name, so a row needs to state only the
    // name and the start.
    const Mode wanted = p.name == "day"       ? s.dayMode
                        : p.name == "evening" ? s.eveningMode
                                              : s.nightMode;
    EXPECT_EQ(p.mode, wanted);
}

constexpr int kHuge = std::numeric_limits<int>::max();

// The period in force is the one whose start lies the fewest minutes back, and ties go to day,
// then evening, then night. With all three at 5 and the time 04:00, the last start was 05:00 on
// the 9th, so the row expects day, begun the day before.
INSTANTIATE_TEST_SUITE_P(
    Hours, ScheduleTable,
    ::testing::Values(
        PeriodRow{"BeforeDayIsLastNight", 7, 18, 22, 6, 59, "night", 9, 22},
        PeriodRow{"DayStarts", 7, 18, 22, 7, 0, "day", 10, 7},
        PeriodRow{"LateDay", 7, 18, 22, 17, 59, "day", 10, 7},
        PeriodRow{"EveningStarts", 7, 18, 22, 18, 0, "evening", 10, 18},
        PeriodRow{"NightStarts", 7, 18, 22, 22, 0, "night", 10, 22},
        PeriodRow{"AfterMidnight", 7, 18, 22, 0, 30, "night", 9, 22},
        PeriodRow{"DayTiesEvening", 9, 9, 22, 9, 0, "day", 10, 9},
        PeriodRow{"TieNeverEvening", 9, 9, 22, 21, 59, "day", 10, 9},
        PeriodRow{"AllEqual", 5, 5, 5, 4, 0, "day", 9, 5},
        PeriodRow{"EveningTiesNight", 7, 20, 20, 21, 0, "evening", 10, 20},
        PeriodRow{"OutOfOrderDay", 22, 7, 18, 23, 0, "day", 10, 22},
        PeriodRow{"OutOfOrderEvening", 22, 7, 18, 8, 0, "evening", 10, 7},
        PeriodRow{"OutOfOrderNight", 22, 7, 18, 19, 0, "night", 10, 18},
        // Hours that are not 0-23 take their defaults (7, 18, 22) instead of overflowing.
        PeriodRow{"NegativeHourIsDefault", -1, 18, 22, 7, 30, "day", 10, 7},
        PeriodRow{"HourPastTheDayIsDefault", 7, 24, 22, 18, 30, "evening", 10, 18},
        PeriodRow{"HugeHoursAreDefaults", kHuge, std::numeric_limits<int>::min(), kHuge, 23, 0,
                  "night", 10, 22}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(ScheduleTest, SkippedStartHourBeginsAtTheNextExistingTime) {
    // 29 March 2026, Berlin: 02:00 CET becomes 03:00 CEST (01:00 UTC).
    Settings s;
    s.dayHour = 2;
    const Period p = Schedule::periodAt(s, utc(2026, 3, 29, 8));  // 10:00 CEST
    EXPECT_EQ(p.name, "day");
    // 01:00 UTC is 03:00 CEST, the first moment that exists after the skipped hour.
    EXPECT_EQ(p.began, utc(2026, 3, 29, 1));
}

TEST_F(ScheduleTest, RepeatedStartHourBeginsAtItsFirstOccurrence) {
    // 25 October 2026, Berlin: 03:00 CEST falls back to 02:00 CET; 02:00 happens twice.
    Settings s;
    s.dayHour = 2;
    const QDateTime first = utc(2026, 10, 25, 0);  // 02:00 CEST
    EXPECT_EQ(Schedule::periodAt(s, utc(2026, 10, 25, 8)).began, first);
    // Inside the second 02:00 hour the period is the same one, with the same start.
    EXPECT_EQ(Schedule::periodAt(s, utc(2026, 10, 25, 1, 30)).began, first);
}

TEST_F(ScheduleTest, NightAcrossTheSpringChangeStartedTheEveningBefore) {
    // 06:00 CEST on the day of the change: night began at 22:00 CET the day before.
    const Period p = Schedule::periodAt(Settings{}, utc(2026, 3, 29, 4));
    EXPECT_EQ(p.name, "night");
    // 21:00 UTC is 22:00 CET. Only seven hours have passed by 06:00 CEST, so taking the clock
    // difference of eight hours off the current time would land on 20:00 UTC.
    EXPECT_EQ(p.began, utc(2026, 3, 28, 21));
}

TEST_F(ScheduleTest, ATimeZoneChangeMovesTheStart) {
    // In Berlin the day began at 07:00 CET, 06:00 UTC; in New York it begins at this very moment.
    // Both periods are called "day", so only the start tells them apart.
    const QDateTime t = utc(2026, 1, 10, 12);
    const Period berlinPeriod = Schedule::periodAt(Settings{}, t);
    useZone("America/New_York");  // 07:00 there
    const Period newYork = Schedule::periodAt(Settings{}, t);
    EXPECT_EQ(newYork.name, "day");
    EXPECT_EQ(newYork.began, utc(2026, 1, 10, 12));
    EXPECT_NE(newYork.began, berlinPeriod.began);  // a new period for the run below
    Schedule::RunInputs in = running();
    in.lastPeriod = LastPeriod{berlinPeriod.name, berlinPeriod.began};
    EXPECT_TRUE(Schedule::run(in, newYork).record);
}

TEST_F(ScheduleTest, RunOnlyActsWhenOnAndANewPeriodBegan) {
    const Period evening{"evening", Mode::amber, berlin(10, 18)};
    Schedule::RunInputs on = running();
    // Each pointer to a member clears one flag in a fresh copy, which shows that either one alone
    // is enough to stop the schedule.
    for (auto off : {&Schedule::RunInputs::autoSchedule, &Schedule::RunInputs::enabled}) {
        Schedule::RunInputs in = on;
        in.*off = false;
        EXPECT_FALSE(Schedule::run(in, evening).record);
    }
    for (auto blocked : {&Schedule::RunInputs::held, &Schedule::RunInputs::stopped}) {
        Schedule::RunInputs in = on;
        in.*blocked = true;
        EXPECT_FALSE(Schedule::run(in, evening).record);
    }
    auto out = Schedule::run(on, evening);
    // The record holds the period's start and not the time of the run, so that later runs in the
    // same period compare equal.
    EXPECT_EQ(out.record, (LastPeriod{"evening", berlin(10, 18)}));
    EXPECT_EQ(out.switchTo, Mode::amber);
    // Already in the period's mode: recorded, nothing switched.
    on.mode = Mode::amber;
    out = Schedule::run(on, evening);
    EXPECT_TRUE(out.record);
    EXPECT_FALSE(out.switchTo);
    // A paper lock turns a colour period into paper.
    Schedule::RunInputs locked = running(Mode::amber);
    locked.paperLock = true;
    EXPECT_EQ(Schedule::run(locked, {"day", Mode::color, berlin(10, 7)}).switchTo, Mode::paper);
}

TEST_F(ScheduleTest, AHandPickedModeHoldsUntilTheNextPeriod) {
    Settings s;  // evening amber from 18:00, night ember from 22:00
    Schedule::RunInputs in = running();
    // Feeds each outcome back into `in`, so every call depends on the one before it and the times
    // must go forward.
    auto runAt = [&](const QDateTime& t) {
        auto out = Schedule::run(in, Schedule::periodAt(s, t));
        if (out.record) in.lastPeriod = out.record;
        if (out.switchTo) in.mode = *out.switchTo;
        return out;
    };
    runAt(berlin(10, 18, 5));
    EXPECT_EQ(in.mode, Mode::amber);
    in.mode = Mode::paper;  // picked by hand at 19:00
    // The period still equals `lastPeriod`, so the mode picked by hand is not touched.
    EXPECT_FALSE(runAt(berlin(10, 19)).record);
    EXPECT_FALSE(runAt(berlin(10, 21, 59)).switchTo);
    EXPECT_EQ(in.mode, Mode::paper);

    // Quitting at 20:00 after the schedule wrote "lastPeriodAt" at 18:05: the hold survives.
    const auto back = Schedule::restored(QString("evening"), berlin(10, 18, 5),
                                         Schedule::periodAt(s, berlin(10, 20)));
    ASSERT_TRUE(back);
    // The stored name matches and 18:05 is not before the evening's start. The result carries
    // 18:00, the start, so the next run finds nothing new.
    EXPECT_EQ(*back, *in.lastPeriod);

    EXPECT_EQ(runAt(berlin(10, 22)).switchTo, Mode::ember);
    // Reopening the next morning: the stored evening is another period, so the day mode applies.
    EXPECT_FALSE(Schedule::restored(QString("evening"), berlin(10, 18, 5),
                                    Schedule::periodAt(s, berlin(11, 8))));
    // 21:00 is before this night's start at 22:00, so the stored "night" belongs to an earlier
    // one.
    EXPECT_FALSE(
        Schedule::restored(QString("night"), berlin(10, 21), Schedule::periodAt(s, berlin(10, 23))))
        << "written before the period began";
    EXPECT_FALSE(
        Schedule::restored(std::nullopt, berlin(10, 23), Schedule::periodAt(s, berlin(10, 23))));
}

}  // namespace
