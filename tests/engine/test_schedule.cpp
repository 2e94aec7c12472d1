#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/Schedule.h"

namespace {

class ScheduleTest : public ::testing::Test {};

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
    const Schedule::Settings unordered{.dayHour = 22, .eveningHour = 7, .nightHour = 18};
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
    for (long long hour : {0LL, 23LL, 24LL, -1LL, -25LL, std::numeric_limits<long long>::max(),
                           std::numeric_limits<long long>::min()}) {
        for (int minute : {0, 719, 1439}) {
            const int d = Schedule::minutesSince(minute, hour);
            EXPECT_GE(d, 0) << hour << " " << minute;
            EXPECT_LT(d, 1440) << hour << " " << minute;
        }
    }
    EXPECT_EQ(Schedule::minutesSince(7 * 60 + 5, 7), 5);
    EXPECT_EQ(Schedule::minutesSince(6 * 60, 7), 1380);
}

}  // namespace
