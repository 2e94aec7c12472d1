// The short English texts for periods, time left and countdowns.
#include <gtest/gtest.h>

#include <limits>

#include "rules/LimitsLogic.h"

namespace {

using namespace LimitsLogic;

// A row pairs an input with the exact text it must give; value holds minutes in the first table
// and seconds in the duration and countdown tables.
struct Text {
    std::int64_t value;
    const char* text;
};

TEST(LimitsTexts, MinutesText) {
    // A bigger unit is used where the value divides evenly: 1500 stays "25 h" because 1500 / 1440
    // leaves 60. Weeks stop at three, so 40320 reads "28 days", and negative values stay in
    // minutes.
    const Text cases[] = {
        {25, "25 min"},     {50, "50 min"},     {90, "1 h 30 min"}, {180, "3 h"},
        {1440, "1 day"},    {10080, "1 week"},  {43200, "30 days"}, {59, "59 min"},
        {60, "1 h"},        {61, "1 h 1 min"},  {2880, "2 days"},   {1500, "25 h"},
        {0, "0 min"},       {-5, "-5 min"},     {-60, "-60 min"},   {20160, "2 weeks"},
        {30240, "3 weeks"}, {40320, "28 days"}, {50400, "35 days"}, {10140, "169 h"},
    };
    for (const Text& c : cases) {
        EXPECT_EQ(minutesText(c.value), c.text) << c.value;
        EXPECT_EQ(minutesLabel(c.value), c.text) << c.value;
    }
    // The offered unlock delays read as their texts.
    const char* delays[] = {"25 min", "50 min", "1 h 30 min", "3 h", "1 day", "1 week", "30 days"};
    // The index ties the two lists together, so a new choice needs its text in delays at the same
    // position.
    for (std::size_t i = 0; i < unlockDelayChoices.size(); ++i) {
        EXPECT_EQ(minutesText(unlockDelayChoices[i]), delays[i]);
    }
}

TEST(LimitsTexts, ResetTextNamesNeverAndTheDay) {
    const char* expected[] = {"24 hours", "3 days",  "1 week",   "2 weeks", "30 days",
                              "60 days",  "90 days", "180 days", "Never"};
    // A size mismatch must stop the test here, since the loop indexes expected by the length of
    // resetChoices.
    ASSERT_EQ(resetChoices.size(), std::size(expected));
    for (std::size_t i = 0; i < resetChoices.size(); ++i) {
        EXPECT_EQ(resetText(resetChoices[i]), expected[i]) << resetChoices[i];
    }
    // Periods outside the offered list still get a text, worded as minutesText words them.
    EXPECT_EQ(resetText(30240), "3 weeks");
    EXPECT_EQ(resetText(40320), "28 days");
    EXPECT_EQ(resetText(60), "1 h");
}

TEST(LimitsTexts, DurationTextCountsStartedMinutes) {
    // Below a day, seconds round up to whole minutes: 3541 is 59 min 1 s, so it reads "1 h". From
    // 86400 on, days and hours are cut down instead, so 89999 is still "1 day".
    const Text cases[] = {
        {-1, "1 min"},          {0, "1 min"},
        {1, "1 min"},           {59, "1 min"},
        {60, "1 min"},          {61, "2 min"},
        {3540, "59 min"},       {3541, "1 h"},
        {3600, "1 h"},          {3601, "1 h 1 min"},
        {86399, "24 h"},        {86400, "1 day"},
        {89999, "1 day"},       {90000, "1 day 1 h"},
        {172799, "1 day 23 h"}, {172800, "2 days"},
        {198000, "2 days 7 h"}, {std::numeric_limits<std::int64_t>::min(), "1 min"},
    };
    for (const Text& c : cases) {
        EXPECT_EQ(durationText(c.value), c.text) << c.value;
        EXPECT_EQ(secondsLabel(c.value), c.text) << c.value;
    }
}

TEST(LimitsTexts, CountdownText) {
    // Nothing is rounded here: 3661 is 1 h, 1 min and 1 s. A full day switches from clock form to
    // words, and negative input stops at "0:00".
    const Text cases[] = {
        {59, "0:59"},      {65, "1:05"},
        {3599, "59:59"},   {3600, "1:00:00"},
        {3661, "1:01:01"}, {86399, "23:59:59"},
        {86400, "1 day"},  {0, "0:00"},
        {-30, "0:00"},     {std::numeric_limits<std::int64_t>::min(), "0:00"},
    };
    for (const Text& c : cases) EXPECT_EQ(countdownText(c.value), c.text) << c.value;
}

}  // namespace
