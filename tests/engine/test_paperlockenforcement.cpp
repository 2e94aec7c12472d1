/*
 * Checks how the paper lock decides what to correct, in two separate comparisons. One compares the
 * engine's settings with the lock and yields just the fields to write; the other compares a
 * reading of the system filter with the current mode and level and says whether the look must be
 * shown again. The last test takes its reading from host state and feeds it to the second
 * comparison.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/PaperLockEnforcement.h"
#include "host/State.h"
#include "support/HostFixture.h"

namespace {

using PaperLockEnforcement::FilterReading;
using PaperLockEnforcement::Settings;
using PaperLockEnforcement::Writes;

class PaperLockEnforcementTest : public mirltest::HostFixture {};

TEST_F(PaperLockEnforcementTest, WritesOnlyWhatDiffers) {
    struct Row {
        const char* name;
        Settings now;
        Writes writes;
    };
    // Leaves the other fields unset, so comparing whole Writes also proves that nothing else would
    // be written.
    auto only = [](auto field, auto value) {
        Writes w;
        w.*field = value;
        return w;
    };
    Writes all;
    all.mode = Mode::paper;
    all.grayscale = true;
    all.grayLevel = 0.5;
    all.enabled = true;
    // The lock's 0.5 is a floor, not a target: 0.8 is left alone, 0.4 is raised to 0.5, and
    // 0.49995 is close enough to need no write. Of the modes here only color is replaced.
    const std::vector<Row> rows = {
        {"everything off", {false, false, 0.3, Mode::color}, all},
        {"complying", {true, true, 0.5, Mode::amber}, {}},
        {"within the slack", {true, true, 0.49995, Mode::paper}, {}},
        {"only the level",
         {true, true, 0.4, Mode::red},
         only(&Writes::grayLevel, std::optional<double>(0.5))},
        {"only the screen",
         {false, true, 0.8, Mode::sunset},
         only(&Writes::enabled, std::optional<bool>(true))},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PaperLockEnforcement::writes(r.now, 0.5), r.writes) << r.name;
    EXPECT_FALSE(PaperLockEnforcement::writes({true, true, 0.5, Mode::paper}, 0.5).any());
}

TEST_F(PaperLockEnforcementTest, FilterDriftShowsTheLookAgain) {
    struct Row {
        const char* name;
        FilterReading filter;
        Mode mode;
        bool again;
    };
    // The wanted intensity is 0.8 with a slack of 0.01, so 0.795 passes and 0.78 does not. Red
    // expects type 16 and paper type 1. A value that could not be read is not counted as drift,
    // but the remaining ones are still checked.
    const std::vector<Row> rows = {
        {"category off", {false, 1, 1.0}, Mode::paper, true},
        {"as asked", {true, 1, 0.8}, Mode::paper, false},
        {"wrong type", {true, 16, 0.8}, Mode::paper, true},
        {"red wants single colour", {true, 1, 0.8}, Mode::red, true},
        {"red with type 16 ignores intensity", {true, 16, 0.0}, Mode::red, false},
        {"intensity too low", {true, 1, 0.78}, Mode::paper, true},
        {"intensity within 0.01", {true, 1, 0.795}, Mode::paper, false},
        {"all getters missing", {}, Mode::paper, false},
        {"no type getter, low intensity", {true, std::nullopt, 0.5}, Mode::paper, true},
    };
    for (const Row& r : rows)
        EXPECT_EQ(PaperLockEnforcement::showAgain(r.filter, r.mode, 0.8), r.again) << r.name;
}

TEST_F(PaperLockEnforcementTest, FilterReadingAsksTheGettersThatExist) {
    host::set("filters.categories.1", true);
    host::set("filters.grayscaleIntensity", 0.6);
    const FilterReading all = PaperLockEnforcement::readFilter();
    EXPECT_EQ(all.categoryEnabled, true);
    EXPECT_EQ(all.type, 1);
    EXPECT_DOUBLE_EQ(all.intensity.value(), 0.6);
    // 0.6 is well under the wanted 0.8, so this reading counts as drift.
    EXPECT_TRUE(PaperLockEnforcement::showAgain(all, Mode::paper, 0.8));
}

}  // namespace
