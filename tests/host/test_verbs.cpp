// The event verbs: the state each leaves behind and the counters a running application reads.
#include "host/Verbs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "host/State.h"
#include "support/HostFixture.h"

namespace {

using host::Json;

class VerbsTest : public mirltest::HostFixture {
protected:
    // A path that holds nothing reads as a null Json, so a missing value fails as an ordinary
    // mismatch instead of throwing from an empty optional.
    static Json at(const std::string& path) { return host::get(path).value_or(Json()); }
};

TEST_F(VerbsTest, ActivateAddsTheApplicationOnceAndMakesItFrontmost) {
    host::verbs::activate("com.apple.Preview");
    host::verbs::activate("com.apple.Preview");
    host::verbs::activate("plain");
    EXPECT_EQ(at("frontmost"), "plain");
    // The repeated activation adds no second entry. The expected name is the part after the last
    // dot, "Preview" for com.apple.Preview, and an identifier without a dot serves as its own
    // name.
    EXPECT_EQ(at("applications"),
              Json::parse(R"([{"bundleIdentifier": "com.apple.Preview", "name": "Preview"},
                               {"bundleIdentifier": "plain", "name": "plain"}])"));
    // The counter follows calls, not new entries: three activations, two applications.
    EXPECT_EQ(at("events.activate"), 3);
    EXPECT_THROW(host::verbs::activate(""), std::invalid_argument);
}

TEST_F(VerbsTest, ActivatingAnApplicationWhoseProcessEndedRunsItAgain) {
    // The pid must belong to no process. 2147483000 still fits a signed 32-bit integer but lies
    // far above the largest pid Linux hands out.
    host::set("applications", Json::parse(R"([{"bundleIdentifier": "com.example.Gone",
                                               "name": "Gone", "pid": 2147483000}])"));
    host::verbs::activate("com.example.Gone");
    // The dead entry is neither reused nor removed; the new run is appended at index 1, without a
    // pid.
    ASSERT_EQ(at("applications").size(), 2u);
    EXPECT_FALSE(at("applications[1]").contains("pid"));
}

TEST_F(VerbsTest, EachVerbSetsItsStateAndCountsItself) {
    host::verbs::lock();
    EXPECT_EQ(at("locked"), true);
    host::verbs::unlock();
    EXPECT_EQ(at("locked"), false);
    host::verbs::sleepScreens();
    EXPECT_EQ(at("screensAsleep"), true);
    host::verbs::wakeScreens();
    EXPECT_EQ(at("screensAsleep"), false);
    host::verbs::appearance("dark");
    EXPECT_EQ(at("appearance"), "dark");
    // Names match by exact case, and a rejected call is not counted: "appearance" is still 1 in
    // the comparison below.
    EXPECT_THROW(host::verbs::appearance("Dark"), std::invalid_argument);
    host::verbs::hotKey();
    host::verbs::hotKey();
    host::verbs::reconfigure();
    host::verbs::clock();
    // Comparing the whole object also catches a verb that bumps a counter other than its own.
    EXPECT_EQ(at("events"), Json::parse(R"({"lock": 1, "unlock": 1, "sleep-screens": 1,
        "wake-screens": 1, "appearance": 1, "hotkey": 2, "reconfigure": 1, "clock": 1})"));
}

TEST_F(VerbsTest, SystemSleepDarkensTheScreensAndWakeLeavesThemDark) {
    host::verbs::sleep();
    EXPECT_EQ(at("screensAsleep"), true);
    EXPECT_EQ(at("systemAsleep"), true);
    // Putting the system to sleep counts as a screens-sleep too, provided the screens were still
    // awake.
    EXPECT_EQ(at("events.sleep-screens"), 1);
    host::verbs::wake();
    EXPECT_EQ(at("systemAsleep"), false);
    EXPECT_EQ(at("screensAsleep"), true);
    host::verbs::sleep();  // the screens were dark already: no second screens-sleep notice
    EXPECT_EQ(at("events.sleep-screens"), 1);
    EXPECT_EQ(at("events.sleep"), 2);
    EXPECT_EQ(at("events.wake"), 1);
}

TEST_F(VerbsTest, AHandEditedCounterStartsAgain) {
    // Text where a number belongs counts as nothing, so the next lock gives 1.
    host::set("events.lock", "many");
    host::verbs::lock();
    EXPECT_EQ(at("events.lock"), 1);
    // Here the container itself has the wrong type: an array has no "lock" key, so it has to give
    // way to an object.
    host::set("events", Json::array());
    host::verbs::lock();
    EXPECT_EQ(at("events.lock"), 1);
    // At the largest 64-bit value the counter stays put, since one more would overflow.
    host::set("events.lock", INT64_MAX);
    host::verbs::lock();
    EXPECT_EQ(at("events.lock"), INT64_MAX);
}

}  // namespace
