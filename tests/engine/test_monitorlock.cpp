/*
 * Checks one pass of the monitor lock, which takes the brightness readings and the levels saved so
 * far and returns the writes, the updated levels and a count. The caller carries the saved levels
 * from one pass to the next.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/MonitorLock.h"

namespace {

using MonitorLock::Seen;
using MonitorLock::Write;

class MonitorLockTest : public ::testing::Test {};

TEST_F(MonitorLockTest, TheFirstLevelSeenIsTheOneKeptAcrossPasses) {
    const auto first = MonitorLock::lockPass({{"dell", DDC::Reading{40, 100}}}, {});
    EXPECT_EQ(first.saved, (DDC::Levels{{"dell", 40}}));
    EXPECT_TRUE(first.savedChanged);
    EXPECT_EQ(first.writes, (std::vector<Write>{{"dell", 100}}));
    EXPECT_EQ(first.locked, 1);

    // The monitor now reads 100 because of the lock's own write. Saving that reading would lose
    // the 40 found at first.
    const auto second = MonitorLock::lockPass({{"dell", DDC::Reading{100, 100}}}, first.saved);
    EXPECT_EQ(second.saved, (DDC::Levels{{"dell", 40}}));
    EXPECT_FALSE(second.savedChanged);
    EXPECT_TRUE(second.writes.empty()) << "already at the maximum";
    EXPECT_EQ(second.locked, 1);
}

TEST_F(MonitorLockTest, SilentMonitorsAreSkippedAndNotCounted) {
    // A silent monitor gets no saved level, while "old" keeps its 30 though absent from this pass.
    // The write goes to the monitor's own maximum, 80.
    const auto pass = MonitorLock::lockPass({{"quiet", std::nullopt}, {"lg", DDC::Reading{70, 80}}},
                                            {{"old", 30}});
    EXPECT_EQ(pass.saved, (DDC::Levels{{"lg", 70}, {"old", 30}}));
    EXPECT_EQ(pass.writes, (std::vector<Write>{{"lg", 80}}));
    EXPECT_EQ(pass.locked, 1);
    EXPECT_EQ(MonitorLock::lockPass({}, {}).locked, 0) << "the empty list holds nothing";
}

}  // namespace
