// The workspace: the frontmost application, and installed applications found by bundle
// identifier.
#include "platform/Workspace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "host/State.h"
#include "host/Verbs.h"
#include "support/HostFixture.h"

namespace {

class WorkspaceTest : public mirltest::HostFixture {
protected:
    // NAME.app in the machine's Applications folder with these Info.plist entries (key, string);
    // its Contents folder.
    static std::filesystem::path install(const std::string& name,
                                         std::vector<std::pair<std::string, std::string>> info) {
        const auto contents =
            platform::workspace::applicationsDirectory() / (name + ".app") / "Contents";
        std::filesystem::create_directories(contents / "Resources");
        std::ofstream plist(contents / "Info.plist");
        plist << R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)";
        for (const auto& [key, value] : info)
            plist << "<key>" << key << "</key><string>" << value << "</string>";
        plist << "</dict></plist>";
        return contents;
    }
};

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

TEST_F(WorkspaceTest, InstalledApplicationsByIdentifier) {
    const auto app = install("Iris", {{"CFBundleIdentifier", "com.iristech.Iris"},
                                      {"CFBundleName", "Iris"},
                                      {"CFBundleIconFile", "Iris"}});
    std::ofstream(app / "Resources" / "Iris.png") << "png";
    const auto found = platform::workspace::urlForApplication("com.iristech.Iris");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->filename(), "Iris.app");
    const auto info = platform::workspace::bundleInfo(*found);
    ASSERT_TRUE(info.icon);
    EXPECT_EQ(info.icon->filename(), "Iris.png");
    EXPECT_FALSE(platform::workspace::urlForApplication("com.other"));
}

// An icon named without an extension is the bundle's icon family, else a PNG of that name.
TEST_F(WorkspaceTest, TheIconFamilyComesBeforeAPngOfTheSameName) {
    const auto app =
        install("Mirl", {{"CFBundleIdentifier", "app.mirl.Home"}, {"CFBundleIconFile", "AppIcon"}});
    std::ofstream(app / "Resources" / "AppIcon.png") << "png";
    EXPECT_EQ(platform::workspace::bundleInfo(app.parent_path()).icon->filename(), "AppIcon.png");
    std::ofstream(app / "Resources" / "AppIcon.icns") << "icns";
    EXPECT_EQ(platform::workspace::bundleInfo(app.parent_path()).icon->filename(), "AppIcon.icns");
}

// A URL is noted by the simulated Mac in the order asked; text without a scheme opens nothing.
TEST_F(WorkspaceTest, URLsOpenThroughTheSimulatedMac) {
    ::unsetenv("XDG_CURRENT_DESKTOP");  // no desktop's opener from a test
    EXPECT_TRUE(platform::workspace::open("https://mirl.app/"));
    EXPECT_TRUE(platform::workspace::open("mailto:hello@mirl.app"));
    EXPECT_FALSE(platform::workspace::open("mirl.app/tove"));
    EXPECT_FALSE(platform::workspace::open(":nothing"));
    EXPECT_FALSE(platform::workspace::open(""));
    EXPECT_EQ(host::read()["openedURLs"],
              host::Json::array({"https://mirl.app/", "mailto:hello@mirl.app"}));
}

}  // namespace
