// The main application's login item on the simulated Mac.
#include <gtest/gtest.h>

#include <cerrno>

#include "host/State.h"
#include "platform/LoginItem.h"
#include "support/HostFixture.h"

namespace {

using platform::loginitem::Status;

class LoginItemTest : public mirltest::HostFixture {};

TEST_F(LoginItemTest, ReadsTheStatusAndAnythingElseAsDisabled) {
    EXPECT_EQ(platform::loginitem::status(), Status::disabled);  // a fresh machine
    // Matching is exact and needs text: "Enabled" with a capital and the boolean true both read as
    // disabled.
    const std::pair<host::Json, Status> rows[] = {
        {"enabled", Status::enabled},   {"requiresApproval", Status::requiresApproval},
        {"notFound", Status::notFound}, {"disabled", Status::disabled},
        {"Enabled", Status::disabled},  {true, Status::disabled},
    };
    for (const auto& [stored, status] : rows) {
        host::set("loginItem.status", stored);
        EXPECT_EQ(platform::loginitem::status(), status) << stored.dump();
    }
}

TEST_F(LoginItemTest, UnregisterDisablesUnlessTheServiceRefuses) {
    host::set("loginItem.status", "enabled");
    host::set("loginItem.unregisterFails", true);
    // These calls return an errno value, with 0 for success. A refusal must leave the stored
    // status alone, which the next line checks.
    EXPECT_EQ(platform::loginitem::unregister(), EPERM);
    EXPECT_EQ(platform::loginitem::status(), Status::enabled);
    host::set("loginItem.unregisterFails", false);
    EXPECT_EQ(platform::loginitem::unregister(), 0);
    EXPECT_EQ(platform::loginitem::status(), Status::disabled);
}

TEST_F(LoginItemTest, RegisterWithApprovalAndRefusal) {
    EXPECT_EQ(platform::loginitem::registerApp(), 0);
    EXPECT_EQ(platform::loginitem::status(), Status::enabled);
    // Put back to disabled, so the next status can only come from the second registration.
    host::set("loginItem.status", "disabled");
    host::set("loginItem.needsApproval", true);
    // A pending approval still returns 0; callers have to read the status to learn that the user
    // must act.
    EXPECT_EQ(platform::loginitem::registerApp(), 0);
    EXPECT_EQ(platform::loginitem::status(), Status::requiresApproval);
    platform::loginitem::openSystemSettingsLoginItems();
    platform::loginitem::openSystemSettingsLoginItems();
    // Each call adds one, so two calls give 2.
    EXPECT_EQ(*host::get("loginItem.settingsOpened"), 2);
    host::set("loginItem.status", "disabled");
    // needsApproval is still set here, so this also shows that a refusal wins over it: the status
    // stays disabled instead of becoming requiresApproval.
    host::set("loginItem.registerFails", true);
    EXPECT_EQ(platform::loginitem::registerApp(), EPERM);
    EXPECT_EQ(platform::loginitem::status(), Status::disabled);
    EXPECT_EQ(platform::loginitem::errorText(EPERM), "Operation not permitted");
}

}  // namespace
