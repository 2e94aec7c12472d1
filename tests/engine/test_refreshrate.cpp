/*
 * Checks how a display is pinned to 60 Hz and put back, first as a pure choice among modes and
 * then as a change to the simulated display. A table feeds `pinChoice` directly, while the pinning
 * tests write modes into the host state with `giveModes` and then call `pinTo60` and `restore`.
 * The pin is remembered between calls: `changed` reports it and `restore` acts only while it is
 * set. The tests therefore read both that flag and the host's current mode, and count host calls
 * to show that a repeated call does nothing.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/RefreshRate.h"
#include "host/Calls.h"
#include "host/State.h"
#include "support/HostFixture.h"

namespace {

using RefreshRate::Mode;

Mode mode(std::int64_t index, double hz, bool usable = true, double width = 1512) {
    return {.index = index,
            .width = width,
            .height = 982,
            .pixelWidth = static_cast<std::int64_t>(width * 2),
            .pixelHeight = 1964,
            .refreshRate = hz,
            .usableForDesktopGUI = usable};
}

class RefreshRateTest : public mirltest::HostFixture {
protected:
    // The built-in display with these modes, at the current one.
    static void giveModes(const std::vector<Mode>& modes, std::int64_t current) {
        host::Json list = host::Json::array();
        // The index is not written, because the host refers to a mode by its place in this array.
        // Callers must therefore pass modes whose `index` equals their position.
        for (const Mode& m : modes)
            list.push_back({{"width", m.width},
                            {"height", m.height},
                            {"pixelWidth", m.pixelWidth},
                            {"pixelHeight", m.pixelHeight},
                            {"refresh", m.refreshRate},
                            {"usable", m.usableForDesktopGUI}});
        host::set("displays[0].modes", list);
        host::set("displays[0].currentMode", current);
    }
};

TEST_F(RefreshRateTest, PinChoiceTakesAUsableSixtyHertzModeOfTheSameSizeOnAFastPanel) {
    struct Row {
        const char* name;
        Mode current;
        std::vector<Mode> modes;
        std::optional<std::int64_t> chosen;
    };
    // Two tolerances are at work. A current rate of 59.6 is near enough to need no pin, but a
    // target must be almost exact: 60.005 is taken and 59.94 is not. The panel must also offer a
    // fast mode at the current size; 90 Hz does not count as fast, nor does 120 Hz at width 1800.
    const std::vector<Row> rows = {
        {"120 Hz with a 60 Hz mode", mode(0, 120), {mode(0, 120), mode(1, 60)}, 1},
        {"59.6 Hz is close enough",
         mode(1, 59.6),
         {mode(0, 120), mode(1, 59.6), mode(2, 60)},
         std::nullopt},
        {"48 Hz on a slow panel", mode(0, 48), {mode(0, 48), mode(1, 60)}, std::nullopt},
        {"60.005 counts as 60", mode(0, 120), {mode(0, 120), mode(1, 60.005)}, 1},
        {"59.94 does not", mode(0, 120), {mode(0, 120), mode(1, 59.94)}, std::nullopt},
        {"unusable skipped", mode(0, 120), {mode(0, 120), mode(1, 60, false), mode(2, 60)}, 2},
        {"other size ignored", mode(0, 120), {mode(0, 120), mode(1, 60, true, 1800)}, std::nullopt},
        {"fast only at another size",
         mode(0, 90),
         {mode(0, 90), mode(1, 120, true, 1800), mode(2, 60)},
         std::nullopt},
    };
    for (const Row& r : rows) {
        auto got = RefreshRate::pinChoice(r.current, r.modes);
        // An assertion, because the next lines dereference both optionals; a mismatch ends the
        // test before that.
        ASSERT_EQ(got.has_value(), r.chosen.has_value()) << r.name;
        if (got) {
            EXPECT_EQ(got->index, *r.chosen) << r.name;
        }
    }
}

TEST_F(RefreshRateTest, PinSwitchesForTheAppOnlyAndRestorePutsThePermanentModeBack) {
    giveModes({mode(0, 120), mode(1, 60)}, 0);
    EXPECT_EQ(RefreshRate::label(), "ProMotion");
    RefreshRate::pinTo60();
    EXPECT_TRUE(RefreshRate::changed());
    EXPECT_EQ(host::get("displays[0].currentMode"), host::Json(1));
    EXPECT_EQ(RefreshRate::label(), "60 Hz");

    // Empties the log, so the count covers the second pin alone.
    host::calls::clear();
    RefreshRate::pinTo60();
    EXPECT_EQ(host::calls::count("CGBeginDisplayConfiguration"), 0) << "already at 60 Hz";

    RefreshRate::restore();
    EXPECT_FALSE(RefreshRate::changed());
    EXPECT_EQ(host::get("displays[0].currentMode"), host::Json(0));
    host::calls::clear();
    RefreshRate::restore();
    EXPECT_EQ(host::calls::count("CGRestorePermanentDisplayConfiguration"), 0)
        << "no pin, nothing to put back";
}

TEST_F(RefreshRateTest, AFailedConfigurationLeavesNothingToRestore) {
    giveModes({mode(0, 120), mode(1, 60)}, 0);
    // The change can be begun but not completed. If `changed` were true after that, a later
    // `restore` would try to undo a switch that never took place.
    host::set("missing.symbols", host::Json::array({"CGCompleteDisplayConfiguration"}));
    RefreshRate::pinTo60();
    EXPECT_FALSE(RefreshRate::changed());
    EXPECT_EQ(host::get("displays[0].currentMode"), host::Json(0));
}

TEST_F(RefreshRateTest, LabelWithoutAFastDisplay) {
    EXPECT_EQ(RefreshRate::label(), "n/a");
    // The label is more lenient than the choice of a mode: 59.94 reads as 60 Hz here though
    // `pinChoice` refuses it as a target, and 119 is already "ProMotion".
    EXPECT_EQ(RefreshRate::labelFor(59.94), "60 Hz");
    EXPECT_EQ(RefreshRate::labelFor(119), "ProMotion");
}

}  // namespace
