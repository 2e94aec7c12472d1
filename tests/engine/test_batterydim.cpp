/*
 * Checks how battery power affects dimming: the parser for the power tool's output, the readers
 * that ask the simulated host, the dimming factor, and the plan made when the power source
 * changes. The parser, factor and plan are tested with plain values; only the readers depend on
 * host state. Wherever information is missing, the expected answer is the default one, mains power
 * and a system that dims.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/BatteryDim.h"
#include "host/State.h"
#include "support/HostFixture.h"

namespace {

class BatteryDimTest : public mirltest::HostFixture {};

TEST_F(BatteryDimTest, OnlyTheBatterySectionsLessbrightZeroTurnsDimmingOff) {
    struct Row {
        const char* name;
        std::string output;
        bool dims;
    };
    // The value is matched as text, so "00" does not count as zero. Only lines under the battery
    // header matter, and the first lessbright line there decides, so 1 followed by 0 still dims.
    const std::vector<Row> rows = {
        {"one", "Battery Power:\n lessbright 1\n", true},
        {"zero", "Battery Power:\n displaysleep 2\n lessbright   0\nAC Power:\n lessbright 1\n",
         false},
        {"double zero", "Battery Power:\n lessbright 00\n", true},
        {"under another header", "Battery Power:\n sleep 1\nAC Power:\n lessbright 0\n", true},
        {"before any header", " lessbright 0\nBattery Power:\n sleep 1\n", true},
        {"empty lines are dropped", "\n\nBattery Power:\n\n lessbright 0\n\n", false},
        {"no output", "", true},
        {"first battery line decides", "Battery Power:\n lessbright 1\n lessbright 0\n", true},
    };
    for (const Row& r : rows) EXPECT_EQ(BatteryDim::dimsOnBattery(r.output), r.dims) << r.name;
}

TEST_F(BatteryDimTest, ReadersAskTheSimulatedMacAndItsPmset) {
    EXPECT_FALSE(BatteryDim::onBatteryPower());
    host::set("power.source", "Battery Power");
    EXPECT_TRUE(BatteryDim::onBatteryPower());
    host::set("power", host::Json::object());
    EXPECT_FALSE(BatteryDim::onBatteryPower()) << "no information counts as mains";

    EXPECT_TRUE(BatteryDim::systemDimsOnBattery());
    host::set("power.batteryLessbright", 0);
    EXPECT_FALSE(BatteryDim::systemDimsOnBattery());
    // Each of the two questions so far started the tool once; the answer is not cached, which is
    // why the changed setting was seen.
    EXPECT_EQ(host::get("pmset.runs"), host::Json(2));
    host::set("missing.tools", host::Json::array({"/usr/bin/pmset"}));
    EXPECT_TRUE(BatteryDim::systemDimsOnBattery()) << "a tool that cannot start counts as dimming";
    // The byte 0xff cannot occur in UTF-8, while c3 a9 is a valid two-byte character.
    EXPECT_FALSE(BatteryDim::isUtf8("lessbright \xff"));
    EXPECT_TRUE(BatteryDim::isUtf8("Batterie \xc3\xa9"));
}

TEST_F(BatteryDimTest, FactorIsPointNineOnlyOnABatteryThatDims) {
    EXPECT_DOUBLE_EQ(BatteryDim::powerDim(true, true), 0.9);
    EXPECT_DOUBLE_EQ(BatteryDim::powerDim(true, false), 1.0);
    EXPECT_DOUBLE_EQ(BatteryDim::powerDim(false, true), 1.0);
}

TEST_F(BatteryDimTest, NotificationPlans) {
    using Plan = BatteryDim::Plan;
    struct Row {
        const char* name;
        bool stopped;
        std::optional<bool> was;
        bool now, wasActive, nowActive;
        Plan plan;
    };
    // A first reading counts as a change even though there is no earlier value, and a stopped
    // engine gets an empty plan even for a real change. If the hold's state stays the same, the
    // look is applied again; if it flips, switchHold is set instead. Delayed holds are planned
    // only when the hold is active afterwards. Fields not named in a row keep their defaults and
    // are compared too.
    const std::vector<Row> rows = {
        {"stopped", true, false, true, false, false, {}},
        {"unchanged", false, true, true, false, false, {}},
        {"first reading, hold off",
         false,
         std::nullopt,
         false,
         false,
         false,
         {.changed = true, .applyLook = true}},
        {"unplugged, hold off",
         false,
         false,
         true,
         false,
         false,
         {.changed = true, .applyLook = true}},
        {"unplugged, hold kept on battery",
         false,
         false,
         true,
         true,
         true,
         {.changed = true, .applyLook = true, .updateStatus = true, .delayedHolds = true}},
        {"unplugged, hold pauses",
         false,
         false,
         true,
         true,
         false,
         {.changed = true, .switchHold = true}},
        {"plugged in, hold resumes",
         false,
         true,
         false,
         false,
         true,
         {.changed = true, .switchHold = true, .delayedHolds = true}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BatteryDim::onChange(r.stopped, r.was, r.now, r.wasActive, r.nowActive), r.plan)
            << r.name;
}

}  // namespace
