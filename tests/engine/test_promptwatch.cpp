// The prompt watch: when it checks, and the two-negative rule before the overlay comes back.
#include "engine/PromptWatch.h"

#include <gtest/gtest.h>

namespace {

using PromptWatch::State;

class PromptWatchTest : public ::testing::Test {};

TEST_F(PromptWatchTest, ChecksOnlyWhileSomethingCanBeLifted) {
    EXPECT_TRUE(PromptWatch::shouldCheck({}, true, false, false, true));
    EXPECT_FALSE(PromptWatch::shouldCheck({}, true, false, false, false));
    // The last argument is false as in the line before, yet the check goes on because the state is
    // already lifted. Without this the end of a prompt would go unnoticed and the overlay would
    // stay away.
    EXPECT_TRUE(PromptWatch::shouldCheck({true, false}, true, false, false, false));
    EXPECT_FALSE(PromptWatch::shouldCheck({true, false}, true, false, true, true));
    EXPECT_FALSE(PromptWatch::shouldCheck({}, false, false, false, true));
    EXPECT_FALSE(PromptWatch::shouldCheck({}, true, true, false, true));
}

TEST_F(PromptWatchTest, LiftsAtOnceAndComesBackAfterTwoNegatives) {
    State s;
    auto step = PromptWatch::afterCheck(s, true);
    // `setPrompting` is an optional bool with three answers: true, false, or empty for no change.
    // The `EXPECT_FALSE` lines below test for empty, while comparing with false tests for a real
    // order to end the lift.
    EXPECT_EQ(step.setPrompting, true);
    s = step.state;
    EXPECT_EQ(s, (State{true, false}));
    step = PromptWatch::afterCheck(s, false);
    EXPECT_FALSE(step.setPrompting) << "the first negative keeps it lifted";
    s = step.state;
    EXPECT_TRUE(s.promptGone);
    // A positive check in between starts the count again.
    step = PromptWatch::afterCheck(s, true);
    EXPECT_FALSE(step.setPrompting);
    EXPECT_EQ(step.state, (State{true, false}));
    // The state goes from {true, false} to {true, true} on this negative, and the next one clears
    // it.
    s = PromptWatch::afterCheck(step.state, false).state;
    step = PromptWatch::afterCheck(s, false);
    EXPECT_EQ(step.setPrompting, false);
    EXPECT_EQ(step.state, State{});
    EXPECT_FALSE(PromptWatch::afterCheck(State{}, false).setPrompting);
}

}  // namespace
