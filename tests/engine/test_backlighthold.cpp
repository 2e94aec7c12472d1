/*
 * Checks the decisions behind holding backlights at full while software does the dimming: when the
 * hold is active, which brightness is taken over from the displays, and how levels ramp up, are
 * clamped or are given up. Most cases pass plain readings to functions and compare the result, so
 * no display is needed. The last test goes through the simulated host instead, reading and setting
 * a backlight there and checking the logged message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/BacklightHold.h"
#include "engine/Engine.h"
#include "host/State.h"
#include "platform/UnifiedLog.h"
#include "support/HostFixture.h"
#include "system/ScreenSafety.h"

namespace {

using BacklightHold::Reading;

class BacklightHoldTest : public mirltest::HostFixture {
protected:
    // A reading without a level stands for a display whose backlight could not be read, which the
    // functions must tell apart from a dark one.
    static Reading at(std::uint32_t id, std::optional<float> level, bool builtin = false) {
        return {id, level, builtin};
    }
};

TEST_F(BacklightHoldTest, ActiveNeedsTheModeNoGiveUpAndMainsUnlessWantedOnBattery) {
    struct Row {
        const char* name;
        bool flickerSafe, wontHold;
        std::optional<bool> onBattery;
        bool flickerOnBattery, active;
    };
    // Power that has not been read yet counts as mains, so the hold does not wait for the first
    // reading. Having given up wins over everything else, even when the hold is wanted on battery.
    for (const Row& r :
         std::vector<Row>{{"off", false, false, false, false, false},
                          {"on, mains", true, false, false, false, true},
                          {"on, power not read yet", true, false, std::nullopt, false, true},
                          {"on, battery", true, false, true, false, false},
                          {"on, battery, wanted", true, false, true, true, true},
                          {"gave up", true, true, false, true, false}})
        EXPECT_EQ(BacklightHold::active(r.flickerSafe, r.wontHold, r.onBattery, r.flickerOnBattery),
                  r.active)
            << r.name;
}

TEST_F(BacklightHoldTest, MirroringTakesTheMainDisplayOrTheFirstWhenItMovedEnough) {
    struct Row {
        const char* name;
        std::vector<Reading> displays;
        double brightness;
        std::optional<double> mirrored;
    };
    // Display 1 is passed as the main one. It is found by its id, not its place in the list, and
    // the first display stands in only when the main one is absent. A main display that is present
    // but unreadable gives no value, even with a readable one beside it. A difference of 0.002
    // from the current brightness is too small to mirror.
    const std::vector<Row> rows = {
        {"main at 0.7", {at(2, 0.5f), at(1, 0.7f)}, 1.0, 0.7f},
        {"within 0.004", {at(1, 0.998f)}, 1.0, std::nullopt},
        {"main not a backlight display", {at(2, 0.6f)}, 1.0, 0.6f},
        {"main unreadable", {at(1, std::nullopt), at(2, 0.6f)}, 1.0, std::nullopt},
        {"no displays", {}, 1.0, std::nullopt},
    };
    for (const Row& r : rows) {
        auto got = BacklightHold::mirroredBrightness(r.displays, 1, r.brightness);
        ASSERT_EQ(got.has_value(), r.mirrored.has_value()) << r.name;
        if (got) {
            // The expected values are written as floats because the readings are: 0.7f widened to
            // double is not equal to 0.7.
            EXPECT_DOUBLE_EQ(*got, *r.mirrored) << r.name;
        }
    }
}

TEST_F(BacklightHoldTest, AdoptingTurnsTheBacklightsDimmingIntoSoftwareDimming) {
    struct Row {
        const char* name;
        std::vector<Reading> displays;
        bool clampToBacklight, lockedOrPrompting;
        std::optional<double> brightness;
    };
    // Unreadable displays are skipped, so 0.6, none and 0.8 give 0.6. A level of 0.995 already
    // counts as full and leaves nothing to adopt. The flag for clamping selects the floor: 0.1
    // becomes 0.25 with it, while 0.01 becomes 0.05 without it.
    const std::vector<Row> rows = {
        {"lowest readable wins",
         {at(1, 0.6f), at(2, std::nullopt), at(3, 0.8f)},
         false,
         false,
         0.6f},
        {"full", {at(1, 0.995f)}, false, false, std::nullopt},
        {"nothing readable counts as full", {at(1, std::nullopt)}, false, false, std::nullopt},
        {"at start the backlight's floor", {at(1, 0.1f)}, true, false, 0.25},
        {"else the software floor", {at(1, 0.01f)}, false, false, 0.05},
        {"locked leaves it", {at(1, 0.4f)}, false, true, std::nullopt},
    };
    for (const Row& r : rows) {
        auto got =
            BacklightHold::adoptedBrightness(r.displays, r.clampToBacklight, r.lockedOrPrompting);
        ASSERT_EQ(got.has_value(), r.brightness.has_value()) << r.name;
        if (got) {
            EXPECT_NEAR(*got, *r.brightness, 1e-6) << r.name;
        }
    }
}

// Every level decided for the hardware stays at or above the backlight floor.
TEST_F(BacklightHoldTest, EveryHardwareLevelKeepsTheSafetyFloor) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is among the inputs because every comparison with it is false: a NaN result would fail
    // these checks, so it has to be turned into a real level.
    for (double brightness : {0.0, 0.05, 0.1, 0.3, nan}) {
        EXPECT_GE(BacklightHold::pushLevel(brightness), ScreenSafety::minBacklight) << brightness;
        EXPECT_GE(BacklightHold::lockScreenLevel(true, false, brightness, 0.9),
                  ScreenSafety::minBacklight)
            << brightness;
    }
    EXPECT_FLOAT_EQ(BacklightHold::pushLevel(0.7), 0.7f);
    // With both flags off the lock screen level is full whatever the brightness. With the second
    // one on it is the product of the last two arguments, 0.6 * 0.9 = 0.54.
    EXPECT_FLOAT_EQ(BacklightHold::lockScreenLevel(false, false, 0.3, 0.9), 1.0f);
    EXPECT_FLOAT_EQ(BacklightHold::lockScreenLevel(false, true, 0.6, 0.9), 0.54f);
    // The requested level of 0.1 is itself raised to the floor before the reading of 0.9 is
    // lowered to it.
    EXPECT_FLOAT_EQ(BacklightHold::lockedClamp(0.9f, 0.1f).value(), 0.25f);
    EXPECT_GE(BacklightHold::rampLevel(0.05f, 0), ScreenSafety::minBacklight);
}

TEST_F(BacklightHoldTest, LockedClampOnlyLowersADisplayReadingAboveTheLevel) {
    EXPECT_FLOAT_EQ(BacklightHold::lockedClamp(1.0f, 0.5f).value(), 0.5f);
    // A reading only 0.005 above the level is left alone, so small rounding in a reading does not
    // cause another write.
    EXPECT_FALSE(BacklightHold::lockedClamp(0.505f, 0.5f));
    EXPECT_FALSE(BacklightHold::lockedClamp(std::nullopt, 0.5f));
}

TEST_F(BacklightHoldTest, RampIsASmoothstepToFullFromEachDisplaysStart) {
    // The ramp has 12 steps. At step 6 the smoothstep is 3 * 0.25 - 2 * 0.125 = 0.5, so a start of
    // 0.4 gives 0.4 + 0.6 * 0.5 = 0.7.
    EXPECT_NEAR(BacklightHold::rampLevel(0.4f, 6), 0.7, 1e-6);
    EXPECT_FLOAT_EQ(BacklightHold::rampLevel(0.4f, 12), 1.0f);
    EXPECT_FLOAT_EQ(BacklightHold::rampLevel(0.4f, 0), 0.4f);
    auto starts = BacklightHold::rampStarts({at(1, 0.4f), at(2, std::nullopt)});
    ASSERT_TRUE(starts);
    // An unreadable display starts at full rather than being dropped, which keeps the starts in
    // the same order and number as the displays.
    EXPECT_EQ(*starts, (std::vector<float>{0.4f, 1.0f}));
    EXPECT_FALSE(BacklightHold::rampStarts({at(1, 0.995f), at(2, std::nullopt)}))
        << "all full: a plain hold";
}

TEST_F(BacklightHoldTest, GiveUpRaisesTheBrightnessToTheSafeFloor) {
    EXPECT_DOUBLE_EQ(BacklightHold::giveUpBrightness(0.3), 0.5);
    EXPECT_DOUBLE_EQ(BacklightHold::giveUpBrightness(0.8), 0.8);
    // With nothing readable the level counts as full; otherwise the lowest reading is used.
    EXPECT_FLOAT_EQ(BacklightHold::giveUpLevel({at(1, std::nullopt)}), 1.0f);
    EXPECT_FLOAT_EQ(BacklightHold::giveUpLevel({at(1, 0.7f), at(2, 0.6f)}), 0.6f);
    EXPECT_DOUBLE_EQ(BacklightHold::foldedBrightness(0.9, 0.5), 0.45);
    // The product, 0.01 * 0.5 = 0.005, is raised to the software floor of 0.05.
    EXPECT_DOUBLE_EQ(BacklightHold::foldedBrightness(0.01, 0.5), 0.05);
}

TEST_F(BacklightHoldTest, UpkeepHoldsAgainOnlyForAReadableDropBelowFull) {
    EXPECT_TRUE(BacklightHold::anyBelowFull({at(1, 1.0f), at(2, 0.9f)}));
    // 0.99 still counts as full, and an unreadable display is no evidence of a drop, so neither
    // triggers another hold.
    EXPECT_FALSE(BacklightHold::anyBelowFull({at(1, 0.99f), at(2, std::nullopt)}));
}

TEST_F(BacklightHoldTest, StatusLines) {
    auto in = [](bool flickerSafe, bool wontHold, bool active, std::vector<Reading> displays,
                 std::int64_t ddcLocked) {
        BacklightHold::StatusInput input;
        input.flickerSafe = flickerSafe;
        input.wontHold = wontHold;
        input.active = active;
        input.displays = std::move(displays);
        input.ddcLocked = ddcLocked;
        return input;
    };
    struct Row {
        const char* name;
        BacklightHold::StatusInput in;
        std::string status;
    };
    // The order of the cases matters. Mode off gives an empty line even while a display is held,
    // and giving up is reported ahead of the battery pause, though both have an inactive hold. One
    // unreadable display is enough to say that the hold fails, while 0.995 passes as 100%. The
    // part about external monitors is appended after a dot, or stands alone when there are no
    // backlights.
    const std::vector<Row> rows = {
        {"mode off", in(false, false, true, {at(1, 1.0f, true)}, 0), ""},
        {"gave up", in(true, true, false, {}, 0),
         "Paused: this display won't stay at 100%, so the backlight dims as usual"},
        {"battery", in(true, false, false, {at(1, 1.0f, true)}, 0),
         "Paused on battery: the backlight dims to save power"},
        {"built-in", in(true, false, true, {at(1, 1.0f, true)}, 0),
         "Built-in panel locked at 100%"},
        {"one external", in(true, false, true, {at(2, 1.0f)}, 0),
         "1 Apple displays locked at 100%"},
        {"two", in(true, false, true, {at(1, 1.0f, true), at(2, 0.995f)}, 0),
         "2 Apple displays locked at 100%"},
        {"one not held", in(true, false, true, {at(1, 1.0f, true), at(2, std::nullopt)}, 2),
         "Display won't hold 100% \u00b7 2 external monitors locked via DDC"},
        {"monitor only", in(true, false, true, {}, 1), "1 external monitor locked via DDC"},
        {"nothing", in(true, false, true, {}, 0), "No display with controllable backlight"},
    };
    for (const Row& r : rows) EXPECT_EQ(BacklightHold::status(r.in), r.status) << r.name;
}

TEST_F(BacklightHoldTest, TheDisplayEdgeReadsBacklightsAndNeverWritesBelowTheFloor) {
    // The second display is online and has a level, but is marked unreadable, so the read below
    // has to leave it out.
    host::update([](host::Json& state) {
        state["displays"].push_back({{"id", 2},
                                     {"builtin", false},
                                     {"online", true},
                                     {"backlight", 0.5},
                                     {"backlightReadable", false}});
    });
    const auto displays = Backlights::read();
    ASSERT_EQ(displays.size(), 1u) << "only readable backlights count";
    EXPECT_EQ(displays[0].display, 1u);
    EXPECT_TRUE(displays[0].builtin);
    EXPECT_FLOAT_EQ(displays[0].level.value(), 0.8f);

    Backlights::set(1, 0.1);
    // The request for 0.1 lands on the backlight floor. The tolerance allows for levels that pass
    // through a float on their way to the state.
    EXPECT_NEAR(host::get("displays[0].backlight")->get<double>(), 0.25, 1e-6);
    Backlights::set(1, 0.6);
    EXPECT_NEAR(host::get("displays[0].backlight")->get<double>(), 0.6, 1e-6);

    Engine::log(BacklightHold::giveUpMessage(0.6f));
    const auto log = platform::unifiedlog::entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().subsystem, "app.mirl.Home");
    EXPECT_EQ(log.back().category, "display");
    EXPECT_EQ(log.back().message,
              "The backlight won't stay at 100% (it reads 0.600000); dimming goes back to the "
              "backlight");
}

}  // namespace
