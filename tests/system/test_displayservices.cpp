/*
 * Reads, sets and lists display brightness on a simulated host and compares the results with the
 * host state, the recorded calls and the loader's lookup counts. Framework lookups are remembered
 * for the life of the process, failures included, so the fixture skips a test when lookups were
 * made before it. The last test works without the fixture: it passes in a scripted list function
 * and follows how the call for the count and the call for the ids are combined.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "host/Calls.h"
#include "host/State.h"
#include "platform/Forms.h"
#include "platform/Loader.h"
#include "support/HostFixture.h"
#include "system/DisplayServices.h"

namespace {

using DisplayServices::Display;
using host::Json;
using Displays = std::vector<Display>;

// A display with readable false gives no level and also ignores a set, as the listing test shows:
// its stored 0.5 stays after a set to 0.9.
Json display(int id, bool builtin, bool online, double backlight, bool readable) {
    return {{"id", id},
            {"name", builtin ? "Built-in Display" : "External Display"},
            {"builtin", builtin},
            {"online", online},
            {"backlight", backlight},
            {"backlightReadable", readable}};
}

// The index is the place in the displays list, not the display id: in the listing test display 1
// is at index 1. The host keeps a double, narrowed here for comparison with float levels.
float storedBacklight(int index) {
    return static_cast<float>(
        host::get("displays[" + std::to_string(index) + "].backlight")->get<double>());
}

// The framework lookups are process-wide and remembered, so these tests need a process of their
// own (ctest gives each test one).
class DisplayServicesTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        if (platform::loader::counts().opens != 0) {
            GTEST_SKIP() << "framework lookups already made in this process; run under ctest";
        }
        host::calls::clear();
    }
};

struct MissingCase {
    const char* name;
    const char* list;  // "frameworks" or "symbols"
    const char* entry;
    bool canRead;
    bool canSet;
    // Total over both rounds of the test: 0 when the framework did not open, since there is
    // nothing to search, and 2 when the get and the set function were each looked up once.
    long symbolLookups;
};

const MissingCase kMissingCases[] = {
    {"NoFramework", "frameworks", platform::forms::kDisplayServicesPath, false, false, 0},
    {"NoGetFunction", "symbols", "DisplayServicesGetBrightness", false, true, 2},
    {"NoSetFunction", "symbols", "DisplayServicesSetBrightness", true, false, 2},
};

void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class DisplayServicesMissing : public DisplayServicesTest,
                               public ::testing::WithParamInterface<MissingCase> {};

TEST_P(DisplayServicesMissing, DegradesQuietlyAndRemembersTheFailure) {
    const MissingCase& c = GetParam();
    host::set("displays", Json::array({display(1, true, true, 0.8, true),
                                       display(2, false, true, 0.6, false)}));
    host::set(std::string("missing.") + c.list, Json::array({c.entry}));

    // Ends by putting the level back to 0.8 and clearing the calls, so the second round starts
    // from the same state as the first. With just the get function missing, a set still takes 0.8
    // to 0.3 while reads are absent.
    auto check = [&] {
        const std::optional<float> level = DisplayServices::brightness(1);
        EXPECT_EQ(level.has_value(), c.canRead);
        EXPECT_EQ(Recovery::brightnessDisplays(), c.canRead ? Displays{1} : Displays{});
        // The display list does not depend on the framework.
        EXPECT_EQ(DisplayServices::onlineDisplays(), (Displays{1, 2}));
        DisplayServices::setBrightness(1, 0.3f);
        EXPECT_FLOAT_EQ(storedBacklight(0), c.canSet ? 0.3f : 0.8f);
        EXPECT_EQ(host::calls::count("DisplayServicesSetBrightness"), c.canSet ? 1 : 0);
        host::set("displays[0].backlight", 0.8);
        host::calls::clear();
    };
    check();
    // Once failed, always failed: bringing the framework back changes nothing in this process.
    host::set(std::string("missing.") + c.list, Json::array());
    check();
    EXPECT_EQ(platform::loader::counts().opens, 1);
    EXPECT_EQ(platform::loader::counts().symbols, c.symbolLookups);
}

INSTANTIATE_TEST_SUITE_P(Lookups, DisplayServicesMissing, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DisplayServicesTest, ListsOnlineDisplaysAndKeepsOnlyReadableBacklights) {
    // An external monitor listed first, the built-in panel, an offline panel, a second panel.
    host::set("displays",
              Json::array({display(2, false, true, 0.5, false), display(1, true, true, 0.8, true),
                           display(3, true, false, 0.7, true), display(4, true, true, 0.4, true)}));
    // The host's order is kept and the offline display 3 is dropped; the backlight list below then
    // loses 2, which cannot be read.
    EXPECT_EQ(DisplayServices::onlineDisplays(), (Displays{2, 1, 4}));
    EXPECT_EQ(Recovery::brightnessDisplays(), (Displays{1, 4}));
    EXPECT_EQ(DisplayServices::brightness(2), std::nullopt);
    ASSERT_TRUE(DisplayServices::brightness(1).has_value());
    EXPECT_FLOAT_EQ(*DisplayServices::brightness(1), 0.8f);

    // Levels go through as given, with no clamping.
    DisplayServices::setBrightness(1, 0.05f);
    EXPECT_FLOAT_EQ(storedBacklight(1), 0.05f);
    DisplayServices::setBrightness(2, 0.9f);
    EXPECT_FLOAT_EQ(storedBacklight(0), 0.5f);
}

TEST_F(DisplayServicesTest, FailedReadIsAbsentButLevelZeroIsZero) {
    host::set("displays", Json::array({display(1, true, true, 0.0, true),
                                       display(2, false, true, 0.0, false)}));
    // Level 0 is a value and keeps the display in the backlight list, while an unreadable display
    // and an unknown id give nullopt, so callers must test the optional and not the number.
    EXPECT_EQ(DisplayServices::brightness(1), std::optional<float>(0.0f));
    EXPECT_EQ(DisplayServices::brightness(2), std::nullopt);
    EXPECT_EQ(DisplayServices::brightness(99), std::nullopt);
    EXPECT_EQ(Recovery::brightnessDisplays(), Displays{1});
}

TEST_F(DisplayServicesTest, NoDisplayOnline) {
    host::set("displays", Json::array({display(1, true, false, 0.8, true)}));
    EXPECT_EQ(DisplayServices::onlineDisplays(), Displays{});
    EXPECT_EQ(Recovery::brightnessDisplays(), Displays{});
    host::set("displays", Json::array());
    EXPECT_EQ(DisplayServices::onlineDisplays(), Displays{});
    EXPECT_EQ(Recovery::brightnessDisplays(), Displays{});
}

TEST_F(DisplayServicesTest, LooksUpTheFrameworkOnce) {
    DisplayServices::setBrightness(1, 0.5f);
    EXPECT_EQ(platform::loader::counts().opens, 1);
    // Each function is looked up on first use: after one set just the set function has been
    // searched for, and the first read in the loop brings the count to 2.
    EXPECT_EQ(platform::loader::counts().symbols, 1);
    for (int i = 0; i < 5; ++i) {
        DisplayServices::brightness(1);
        DisplayServices::setBrightness(1, 0.6f);
        Recovery::brightnessDisplays();
    }
    EXPECT_EQ(platform::loader::counts().opens, 1);
    EXPECT_EQ(platform::loader::counts().symbols, 2);
    EXPECT_EQ(host::calls::count("DisplayServicesSetBrightness"), 6);
}

// A scripted CGGetOnlineDisplayList: each call may fail without filling in the count.
struct ListScript {
    bool firstFails = false;
    std::uint32_t online = 0;
    bool secondFails = false;
    std::uint32_t secondCount = 0;  // what the second call reports (may exceed the capacity)
    std::vector<std::uint32_t> capacities;
};
// Shared with scriptedList, which has no parameter for it; each case assigns it anew before the
// call.
ListScript script;

platform::cg::Error scriptedList(std::uint32_t maxDisplays, Display* displays,
                                 std::uint32_t* count) {
    script.capacities.push_back(maxDisplays);
    if (displays == nullptr) {
        if (script.firstFails) return platform::cg::kIllegalArgument;
        *count = script.online;
        return platform::cg::kSuccess;
    }
    if (script.secondFails) return platform::cg::kIllegalArgument;
    // Writes no more ids than the caller has room for, yet the full secondCount is reported:
    // capacity 1 and count 2 give id 10 and a count of 2.
    for (std::uint32_t i = 0; i < std::min(maxDisplays, script.secondCount); ++i) {
        displays[i] = 10 + i;
    }
    *count = script.secondCount;
    return platform::cg::kSuccess;
}

TEST(DisplayServicesList, FailedCallsListNothing) {
    struct Case {
        const char* name;
        ListScript script;
        Displays expected;
    };
    const Case cases[] = {
        {"first call fails", {true, 5, false, 2, {}}, {}},
        {"second call fails", {false, 2, true, 2, {}}, {}},
        {"a display left in between", {false, 3, false, 2, {}}, {10, 11}},
        {"a display arrived in between", {false, 1, false, 2, {}}, {10}},
        {"none online", {false, 0, false, 0, {}}, {}},
        {"both listed", {false, 2, false, 2, {}}, {10, 11}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Also empties capacities, so the two entries checked below belong to this case.
        script = c.script;
        EXPECT_EQ(DisplayServices::onlineDisplays(scriptedList), c.expected);
        // A failed first call is still followed by a second one, with capacity 0, as the count was
        // not filled in; the 5 in that case must have no effect. When a display left in between,
        // capacity 3 and count 2 give two ids.
        ASSERT_EQ(script.capacities.size(), 2u);
        EXPECT_EQ(script.capacities[0], 0u);
        EXPECT_EQ(script.capacities[1], c.script.firstFails ? 0u : c.script.online);
    }
}

}  // namespace
