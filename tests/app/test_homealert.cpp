// The alert shown while the full application runs.
#include <gtest/gtest.h>

#include "app/HomeAlert.h"

namespace {

using platform::loginitem::Status;

TEST(HomeAlertTest, TheSecondButtonOnlyWhileTheLoginItemIsEnabled) {
    const std::vector<std::string> both{"OK", "Don't Open Mirl Tove at Login"};
    EXPECT_EQ(HomeAlert::buttons(Status::enabled), both);
    for (Status other : {Status::disabled, Status::requiresApproval, Status::notFound})
        EXPECT_EQ(HomeAlert::buttons(other), std::vector<std::string>{"OK"});
}

}  // namespace
