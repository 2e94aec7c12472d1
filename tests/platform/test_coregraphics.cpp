// The window list, the login session and the screens' sleep, over the simulated Mac.
#include "platform/CoreGraphics.h"

#include <gtest/gtest.h>

#include "host/State.h"
#include "support/HostFixture.h"

namespace {

using host::Json;
namespace cg = platform::cg;

class CoreGraphicsTest : public mirltest::HostFixture {};

TEST_F(CoreGraphicsTest, WindowRecordsKeepWhatIsReadableAndDropTheRest) {
    host::set("windows", Json::parse(R"([
        {"ownerPID": 12, "number": 7, "layer": 0, "alpha": 0.5, "onScreen": true,
         "bounds": {"X": 10, "Y": 20.5, "Width": 400, "Height": 200}},
        {"ownerPID": "12", "number": -1, "layer": 1.5, "alpha": "opaque",
         "bounds": {"Width": 300}},
        {"bounds": 5},
        {"ownerPID": 13, "number": 8, "layer": -2147483623, "onScreen": true}
    ])"));
    auto all = cg::windowListCopyWindowInfo(cg::kWindowListOptionAll);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 4u);
    const cg::WindowInfo& full = (*all)[0];
    EXPECT_EQ(full.ownerPID, 12);
    EXPECT_EQ(full.number, 7u);
    EXPECT_EQ(full.layer, 0);
    EXPECT_EQ(full.alpha, 0.5);
    ASSERT_TRUE(full.bounds);
    EXPECT_EQ(full.bounds->y, 20.5);
    EXPECT_EQ(full.bounds->height, 200);
    EXPECT_TRUE(full.onScreen);
    const cg::WindowInfo& odd = (*all)[1];
    EXPECT_FALSE(odd.ownerPID || odd.number || odd.layer || odd.alpha || odd.onScreen);
    ASSERT_TRUE(odd.bounds);
    EXPECT_EQ(odd.bounds->width, 300);
    EXPECT_FALSE(odd.bounds->height);
    EXPECT_FALSE((*all)[2].bounds);

    auto shown = cg::windowListCopyWindowInfo(cg::kWindowListOptionOnScreenOnly |
                                              cg::kWindowListExcludeDesktopElements);
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->size(), 1u);  // on screen, and not the desktop
    EXPECT_EQ((*shown)[0].number, 7u);

    host::set("windows", "none");
    EXPECT_FALSE(cg::windowListCopyWindowInfo(cg::kWindowListOptionAll));
}

TEST_F(CoreGraphicsTest, SessionDictionaryCarriesTheLockValueAsStored) {
    auto lockValue = [] {
        auto session = cg::sessionCopyCurrentDictionary();
        EXPECT_TRUE(session);
        auto it = session->find(cg::kSessionScreenIsLockedKey);
        return it == session->end() ? std::optional<plist::Value>() : it->second;
    };
    EXPECT_EQ(lockValue(), plist::Value(false));
    host::set("locked", 1);
    EXPECT_EQ(lockValue(), plist::Value(1));
    host::set("locked", "yes");
    EXPECT_EQ(lockValue(), plist::Value("yes"));
    host::set("locked", Json());
    EXPECT_EQ(lockValue(), std::nullopt);
    host::set("noSession", true);
    EXPECT_FALSE(cg::sessionCopyCurrentDictionary());
}

TEST_F(CoreGraphicsTest, ScreensSleepForOnlineDisplaysOnly) {
    EXPECT_FALSE(cg::displayIsAsleep(1));
    host::set("screensAsleep", true);
    EXPECT_TRUE(cg::displayIsAsleep(1));
    EXPECT_FALSE(cg::displayIsAsleep(99));
}

}  // namespace
