// The bundle reader on a bundle laid out like the built one: the main executable has the
// bundle's identifier, an auxiliary executable beside it (the guard) has none.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "support/HostFixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kProbe = MIRL_TEST_BIN_DIR "/prefs_probe";
const fs::path kBuiltInfo = MIRL_BUNDLE_DIR "/Contents/Info.plist";

nlohmann::json reportOf(const fs::path& executable, const fs::path& out) {
    EXPECT_EQ(mirltest::runProgram(executable, {"bundle-report", out.string()}), 0) << executable;
    std::ifstream in(out);
    return nlohmann::json::parse(in, nullptr, false);
}

using BundleTest = mirltest::HostFixture;

TEST_F(BundleTest, IdentifierBelongsOnlyToTheBundlesMainExecutable) {
    const fs::path app = root() / "Copy of Mirl Tove.app";
    const fs::path macos = app / "Contents" / "MacOS";
    fs::create_directories(macos);
    fs::create_directories(app / "Contents" / "Resources");
    fs::copy_file(kBuiltInfo, app / "Contents" / "Info.plist");
    std::ofstream(app / "Contents" / "Resources" / "cotton@2x.png") << "png";
    for (const char* name : {"Mirl Tove", "MirlGuard"}) {
        fs::copy_file(kProbe, macos / name);
        fs::permissions(macos / name, fs::perms::owner_all);
    }

    auto main = reportOf(macos / "Mirl Tove", root() / "main.json");
    EXPECT_EQ(main["identifier"], "app.mirl.Screen");
    EXPECT_EQ(main["standardDomain"], "app.mirl.Screen");
    EXPECT_EQ(main["executable"], (macos / "Mirl Tove").string());
    EXPECT_EQ(main["bundle"], app.string());
    EXPECT_EQ(main["hasInfo"], true);
    EXPECT_EQ(main["guard"], (macos / "MirlGuard").string());
    EXPECT_EQ(main["resource"], (app / "Contents" / "Resources" / "cotton@2x.png").string());
    EXPECT_EQ(main["missingAux"], nullptr);
    EXPECT_EQ(main["missingResource"], nullptr);

    auto guard = reportOf(macos / "MirlGuard", root() / "guard.json");
    EXPECT_EQ(guard["identifier"], nullptr);
    EXPECT_EQ(guard["standardDomain"], "MirlGuard");
    EXPECT_EQ(guard["bundle"], app.string());
    EXPECT_EQ(guard["hasInfo"], true);

    auto outside = reportOf(kProbe, root() / "outside.json");
    EXPECT_EQ(outside["identifier"], nullptr);
    EXPECT_EQ(outside["bundle"], nullptr);
    EXPECT_EQ(outside["hasInfo"], false);
    EXPECT_EQ(outside["guard"], nullptr);
}

}  // namespace
