#include <gtest/gtest.h>

#include <thread>

#include "host/State.h"
#include "platform/EventTap.h"
#include "support/HostFixture.h"

namespace {

namespace eventtap = platform::eventtap;

class EventTapTest : public mirltest::HostFixture {
protected:
    static bool swallowOdd(eventtap::Tap*, const eventtap::Event& e, void* seen) {
        ++*static_cast<int*>(seen);
        return e.subtype % 2 == 0;
    }
};

TEST_F(EventTapTest, TapsNeedTrustAndTheSymbol) {
    int seen = 0;
    host::set("accessibility.trusted", false);
    EXPECT_EQ(eventtap::create(1 << 14, &swallowOdd, &seen), nullptr);
    host::set("accessibility.trusted", true);
    host::set("missing.symbols", host::Json::array({"CGEventTapCreate"}));
    EXPECT_EQ(eventtap::create(1 << 14, &swallowOdd, &seen), nullptr);
}

TEST_F(EventTapTest, AnEnabledTapSeesItsTypesOnItsThreadUntilInvalidated) {
    int seen = 0;
    eventtap::Tap* tap = eventtap::create(1 << 14, &swallowOdd, &seen);
    ASSERT_NE(tap, nullptr);
    std::thread runner([tap] { eventtap::runTap(tap); });
    EXPECT_TRUE(eventtap::post({14, 1, 0, 0})) << "disabled: not seen";
    eventtap::enable(tap, true);
    EXPECT_FALSE(eventtap::post({14, 1, 0, 0}));
    EXPECT_TRUE(eventtap::post({14, 2, 0, 0}));
    EXPECT_TRUE(eventtap::post({10, 1, 0, 0})) << "not in the mask";
    EXPECT_EQ(seen, 2);
    eventtap::invalidate(tap);
    runner.join();
    EXPECT_TRUE(eventtap::post({14, 1, 0, 0}));
    EXPECT_EQ(seen, 2);
}

}  // namespace
