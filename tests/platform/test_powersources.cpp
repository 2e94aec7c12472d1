/*
 * Checks the reported power source against the simulated machine's state, and that registered
 * callbacks run once for each delivered change.
 */
#include <gtest/gtest.h>

#include <vector>

#include "host/State.h"
#include "platform/PowerSources.h"
#include "support/HostFixture.h"

namespace {

class PowerSourcesTest : public mirltest::HostFixture {
protected:
    // Each test passes its own int as the context, so the callback needs no shared counter.
    static void count(void* context) { ++*static_cast<int*>(context); }
};

TEST_F(PowerSourcesTest, ProvidingTypeFollowsTheSimulatedMac) {
    EXPECT_EQ(platform::power::providingPowerSourceType(), "AC Power");
    host::set("power.source", "Battery Power");
    EXPECT_EQ(platform::power::providingPowerSourceType(), "Battery Power");
    // An object without a source and a value that is no object at all both give an empty result.
    host::set("power", host::Json::object());
    EXPECT_FALSE(platform::power::providingPowerSourceType()) << "no providing type";
    host::set("power", 3);
    EXPECT_FALSE(platform::power::providingPowerSourceType()) << "no information";
}

TEST_F(PowerSourcesTest, EveryRegisteredSourceHearsEachChange) {
    int heard = 0;
    ASSERT_TRUE(platform::power::addNotificationSource(&count, &heard));
    platform::power::deliverChange();
    platform::power::deliverChange();
    EXPECT_EQ(heard, 2);

    // With this symbol missing, registration fails and the callback must not be kept.
    host::set("missing.symbols", host::Json::array({"IOPSNotificationCreateRunLoopSource"}));
    int unheard = 0;
    EXPECT_FALSE(platform::power::addNotificationSource(&count, &unheard));
    platform::power::deliverChange();
    EXPECT_EQ(unheard, 0);
}

}  // namespace
