// The frontmost application.
#include "platform/Workspace.h"

#include <gtest/gtest.h>

#include "host/State.h"
#include "host/Verbs.h"
#include "support/HostFixture.h"

namespace {

class WorkspaceTest : public mirltest::HostFixture {};

TEST_F(WorkspaceTest, FrontmostIsARunningApplicationOrNone) {
    EXPECT_FALSE(platform::workspace::frontmostApplication());
    host::verbs::activate("com.apple.Preview");
    auto front = platform::workspace::frontmostApplication();
    ASSERT_TRUE(front);
    EXPECT_EQ(front->bundleIdentifier, "com.apple.Preview");
    EXPECT_EQ(front->localizedName, "Preview");
    host::set("applications", host::Json::array());  // it quit
    EXPECT_FALSE(platform::workspace::frontmostApplication());
    host::set("frontmost", 5);
    EXPECT_FALSE(platform::workspace::frontmostApplication());
}

}  // namespace
