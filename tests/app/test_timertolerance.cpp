// tolerant(): at least a tenth of the interval.
#include <gtest/gtest.h>

#include <QTimer>

#include "platform/qt/TimerTolerance.h"

namespace {

TEST(TimerToleranceTest, RaisesToATenthOfTheIntervalAndNeverLowers) {
    // A tenth of 0.5 is 0.05: 0 is raised to it, 0.05 is there already, and 0.2 is larger and
    // stays.
    EXPECT_DOUBLE_EQ(platform::qt::tolerantTolerance(0, 0.5), 0.05);
    EXPECT_DOUBLE_EQ(platform::qt::tolerantTolerance(0.05, 0.5), 0.05);
    EXPECT_DOUBLE_EQ(platform::qt::tolerantTolerance(0.2, 0.5), 0.2);
    QTimer precise, veryCoarse;
    precise.setTimerType(Qt::PreciseTimer);
    veryCoarse.setTimerType(Qt::VeryCoarseTimer);
    // The timer is changed in place and handed back by reference, so the call can be used inside
    // an expression.
    EXPECT_EQ(&platform::qt::tolerant(precise), &precise);
    EXPECT_EQ(precise.timerType(), Qt::CoarseTimer);
    EXPECT_EQ(platform::qt::tolerant(veryCoarse).timerType(), Qt::VeryCoarseTimer);
}

}  // namespace
