// Hot-key registration and presses.
#include "platform/HotKey.h"

#include <gtest/gtest.h>

namespace {

namespace hotkey = platform::hotkey;

class HotKeyTest : public ::testing::Test {
protected:
    void TearDown() override { hotkey::resetForTesting(); }
    static constexpr std::uint32_t kMods =
        hotkey::kCmdKey | hotkey::kOptionKey | hotkey::kControlKey;
};

TEST_F(HotKeyTest, OnlyARegisteredCombinationReachesTheHandler) {
    EXPECT_EQ(kMods, 0x1900u);
    int presses = 0;
    hotkey::HotKeyID seen;
    EXPECT_FALSE(hotkey::press(hotkey::kVK_Escape, kMods)) << "nothing registered";
    ASSERT_EQ(hotkey::installHandler([&](hotkey::HotKeyID id) {
                  ++presses;
                  seen = id;
                  return hotkey::kNoErr;
              }),
              hotkey::kNoErr);
    const hotkey::HotKeyID id{hotkey::fourCharCode("VKRD"), 1};
    ASSERT_EQ(hotkey::registerHotKey(hotkey::kVK_Escape, kMods, id), hotkey::kNoErr);
    EXPECT_EQ(hotkey::registerHotKey(hotkey::kVK_Escape, kMods, id), hotkey::kEventHotKeyExistsErr);
    EXPECT_FALSE(hotkey::press(hotkey::kVK_Escape, hotkey::kCmdKey));
    EXPECT_TRUE(hotkey::press(hotkey::kVK_Escape, kMods));
    EXPECT_TRUE(hotkey::press(hotkey::kVK_Escape, kMods));
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(seen.signature, 0x564B5244u);
    EXPECT_EQ(seen.id, 1u);
    EXPECT_EQ(hotkey::installHandler(nullptr), hotkey::kParamErr);
}

}  // namespace
