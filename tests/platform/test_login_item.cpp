/*
 * Drives the login item through registration, approval and refusal by editing the simulated
 * machine's state, then looks up an application bundle written to disk. The login item calls
 * return an error text, or nothing on success, so EXPECT_FALSE on them means that the call worked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/Root.h"
#include "host/State.h"
#include "platform/LoginItem.h"
#include "platform/Workspace.h"
#include "support/HostFixture.h"

namespace {

namespace loginitem = platform::loginitem;
using loginitem::Status;

class LoginItemTest : public mirltest::HostFixture {};

TEST_F(LoginItemTest, RegisterUnregisterApprovalAndRefusal) {
    EXPECT_EQ(loginitem::status(), Status::notRegistered);
    EXPECT_FALSE(loginitem::registerApp());
    EXPECT_EQ(loginitem::status(), Status::enabled);
    EXPECT_FALSE(loginitem::unregisterApp());
    EXPECT_EQ(loginitem::status(), Status::notRegistered);

    host::set("loginItem.needsApproval", true);
    // Waiting for approval is not an error: the call succeeds and only the status tells the
    // difference.
    EXPECT_FALSE(loginitem::registerApp());
    EXPECT_EQ(loginitem::status(), Status::requiresApproval);
    loginitem::openSystemSettingsLoginItems();
    EXPECT_EQ(*host::get("loginItem.settingsOpened"), 1);

    host::set("loginItem.status", "enabled");
    host::set("loginItem.unregisterError", "Operation not permitted");
    // A refusal hands back the stored text unchanged and leaves the item enabled.
    EXPECT_EQ(loginitem::unregisterApp(), "Operation not permitted");
    EXPECT_EQ(loginitem::status(), Status::enabled);
    // Unknown status text falls back to notRegistered.
    host::set("loginItem.status", "bogus");
    EXPECT_EQ(loginitem::status(), Status::notRegistered);
}

TEST_F(LoginItemTest, InstalledApplicationsByIdentifier) {
    namespace fs = std::filesystem;
    // The lookup reads Contents/Info.plist inside the bundle, so the folder has to follow that
    // layout.
    const fs::path app = platform::workspace::applicationsDirectory() / "Iris.app" / "Contents";
    fs::create_directories(app / "Resources");
    std::ofstream(app / "Info.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>CFBundleIdentifier</key><string>com.iristech.Iris</string>
<key>CFBundleName</key><string>Iris</string>
<key>CFBundleIconFile</key><string>Iris</string>
</dict></plist>)";
    std::ofstream(app / "Resources" / "Iris.png") << "png";
    const auto found = platform::workspace::urlForApplication("com.iristech.Iris");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "Iris.app");
    const auto info = platform::workspace::bundleInfo(*found);
    EXPECT_EQ(info.name, "Iris");
    // The plist names the icon "Iris" without an extension; the file is found in Resources as
    // Iris.png.
    ASSERT_TRUE(info.icon);
    EXPECT_EQ(info.icon->filename(), "Iris.png");
    EXPECT_FALSE(platform::workspace::urlForApplication("com.other"));
}

}  // namespace
