// Putting the desktop pictures back: the wallpaper store route through the WallpaperAgent
// stand-in and the per-screen fallback, on two simulated screens and virtual time.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>

#include "VirtualTime.h"
#include "host/State.h"
#include "platform/Defaults.h"
#include "platform/Files.h"
#include "platform/Screens.h"
#include "platform/UnifiedLog.h"
#include "support/HostFixture.h"
#include "system/DesktopPicture.h"

namespace {

namespace fs = std::filesystem;
using host::Json;
using plist::Dict;
using plist::Value;

// The content is plain text, which is enough where a file just has to exist; the failing backup
// test also relies on it not being a property list.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "picture";
}

// Sets up two online screens, a paper picture in the folder that DesktopPicture treats as its own,
// three ordinary pictures and a system store. Tests then choose what the screens show and what the
// record and the backup hold, run the code, and look at the simulated screens and the files left
// behind.
class DesktopPictureTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        time.install();
        host::set("displays", Json::array({{{"id", 1}, {"name", "Built-in"}, {"online", true}},
                                           {{"id", 2}, {"name", "Studio"}, {"online", true}}}));
        paper = platform::screens::fileURL((DesktopPicture::folderURL() / "paper.png").string());
        touch(DesktopPicture::folderURL() / "paper.png");
        one = picture("one.jpg");
        two = picture("two.jpg");
        plain = picture("plain.jpg");
        // The system's own store, as it stands with the paper picture shown.
        writeStore(DesktopPicture::storeIndexURL(), {{"Default", paper}});
    }
    void TearDown() override {
        mirltest::VirtualTime::uninstall();
        HostFixture::TearDown();
    }

    std::string picture(const std::string& name) {
        touch(root() / "Pictures" / name);
        return platform::screens::fileURL((root() / "Pictures" / name).string());
    }
    // Displays are counted from 1 and the list from 0, so display 2 is displays[1]; this holds as
    // long as the ids follow the list order.
    static void show(int display, const std::string& url) {
        host::set("displays[" + std::to_string(display - 1) + "].desktopPicture", url);
    }
    // Gives an empty string when the host state has no picture for the screen.
    static std::string shown(int display) {
        return host::get("displays[" + std::to_string(display - 1) + "].desktopPicture")
            .value_or("")
            .get<std::string>();
    }
    static void writeStore(const fs::path& file, const Dict& store) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << plist::toBinary(Value(store));
    }
    // Writes both keys each time, with an empty list when no screen was added, so no value from an
    // earlier call stays behind.
    static void record(const Dict& originals, const plist::Array& added = {}) {
        auto d = DesktopPicture::defaults();
        d.set(DesktopPicture::originalsKey, originals);
        d.set(DesktopPicture::addedScreensKey, added);
    }
    // Either key left counts as kept, so a false result proves that both were removed.
    static bool recordKept() {
        auto d = DesktopPicture::defaults();
        return d.object(DesktopPicture::originalsKey) || d.object(DesktopPicture::addedScreensKey);
    }
    static std::int64_t agentRestarts() {
        return host::get("wallpaperAgent.restarts").value_or(0).get<std::int64_t>();
    }
    // Without this file the last fallback has nothing to set, and the screen stays on the paper
    // picture.
    static void makeDefaultPicture() {
        touch(platform::files::systemPath(DesktopPicture::defaultPicturePath));
    }

    mirltest::VirtualTime time;
    std::string paper, one, two, plain;
};

TEST_F(DesktopPictureTest, WithoutAPaperPictureRestoreOnlyCleansUp) {
    show(1, one);
    record({{"1", one}}, {"2"});
    // The backup is not a readable store here; with no paper picture showing it is just deleted
    // and the agent is left alone.
    touch(DesktopPicture::storeBackupURL());
    DesktopPicture::restore(DesktopPicture::defaults());
    EXPECT_FALSE(recordKept());
    EXPECT_FALSE(fs::exists(DesktopPicture::storeBackupURL()));
    EXPECT_EQ(agentRestarts(), 0);
    EXPECT_EQ(shown(1), one);
}

TEST_F(DesktopPictureTest, EveryScreenPaperPutsTheStoreBack) {
    show(1, paper);
    show(2, paper);
    // The backup covers screen 1; screen 2 was added after it and is recorded.
    writeStore(DesktopPicture::storeBackupURL(),
               {{"Screens", Dict{{"1", one}}}, {"Default", plain}});
    // The record names another picture than the store for screen 1, which tells the two sources
    // apart. For screen 2 the store would give plain through its default entry, so two can come
    // from the record alone.
    record({{"1", plain}, {"2", two}}, {"2"});
    // Read before the restore, which deletes the backup.
    const auto backup = platform::files::read(DesktopPicture::storeBackupURL());

    DesktopPicture::restore(DesktopPicture::defaults());

    EXPECT_EQ(agentRestarts(), 1);
    EXPECT_EQ(shown(1), one) << "from the store, not from the record";
    EXPECT_EQ(shown(2), two) << "an added screen gets its recorded picture";
    EXPECT_EQ(platform::files::read(DesktopPicture::storeIndexURL()), backup);
    EXPECT_FALSE(fs::exists(DesktopPicture::storeBackupURL()))
        << "the backup is deleted once no paper picture shows";
    EXPECT_FALSE(recordKept());
}

TEST_F(DesktopPictureTest, TheStoreRouteSetsNoPictureWhoseFileIsGone) {
    show(1, paper);
    show(2, paper);
    writeStore(DesktopPicture::storeBackupURL(), {{"Default", plain}});
    // The recorded file does not exist, so screen 2 keeps plain from the store's default entry;
    // the system's default picture exists but is not used on this route.
    record({{"2", platform::screens::fileURL((root() / "Pictures/deleted.jpg").string())}}, {"2"});
    makeDefaultPicture();
    DesktopPicture::restore(DesktopPicture::defaults());
    EXPECT_EQ(shown(2), plain);
    EXPECT_FALSE(recordKept());
}

// One of two screens shows paper: no store restore, the record decides screen by screen.
struct FallbackCase {
    const char* name;
    Dict recorded;  // "one", "two", "gone" stand for those pictures
    bool defaultPicture;
    // Also takes "default", for the system's default picture, besides the names allowed in
    // recorded.
    std::string expected;  // "paper" when nothing could be set
};
void PrintTo(const FallbackCase& c, std::ostream* os) {
    *os << c.name;
}
class DesktopPictureFallback : public DesktopPictureTest,
                               public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(DesktopPictureFallback, SetsTheRecordedPictureScreenByScreen) {
    const FallbackCase& c = GetParam();
    const std::string gone = platform::screens::fileURL((root() / "Pictures/gone.jpg").string());
    auto url = [&](const std::string& name) {
        // A name that is none of the three goes through unchanged, which is how "not a url"
        // reaches the record as it stands.
        return name == "one" ? one : name == "two" ? two : name == "gone" ? gone : name;
    };
    Dict recorded;
    for (const auto& [key, value] : c.recorded) recorded[key] = url(*value.asString());
    record(recorded);
    if (c.defaultPicture) makeDefaultPicture();
    // The backup is there but must stay unused: screen 2 shows plain, so not every screen is on
    // paper and the agent is not restarted.
    writeStore(DesktopPicture::storeBackupURL(), {{"Default", plain}});
    show(1, paper);
    show(2, plain);

    DesktopPicture::restore(DesktopPicture::defaults());

    EXPECT_EQ(agentRestarts(), 0);
    const std::string expected = c.expected == "default" ? DesktopPicture::defaultPictureURL()
                                 : c.expected == "paper" ? paper
                                                         : url(c.expected);
    EXPECT_EQ(shown(1), expected);
    EXPECT_EQ(shown(2), plain);
    EXPECT_EQ(recordKept(), c.expected == "paper") << "kept while a paper picture shows";
    const auto log = platform::unifiedlog::entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().message,
              "Mirl desktop: record not put back (backup present), per-screen fallback for 1 "
              "screen(s)");
}

// A screen's own entry wins even over a lower key: with "1" and "0" recorded, screen 1 gets one.
// Without an own entry the first key in string order is taken, and "10" sorts before "9", so two
// is set. An entry that is no URL or whose file is gone leads to the default picture; if that is
// missing as well, the paper stays and so does the record.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesktopPictureFallback,
    ::testing::Values(FallbackCase{"OwnEntry", {{"1", "one"}, {"0", "two"}}, true, "one"},
                      FallbackCase{"AnotherScreensEntry", {{"2", "two"}}, true, "two"},
                      FallbackCase{
                          "FirstOtherBySortedKey", {{"9", "one"}, {"10", "two"}}, true, "two"},
                      FallbackCase{"FileGoneGivesTheDefault", {{"1", "gone"}}, true, "default"},
                      FallbackCase{"NoRecordGivesTheDefault", {}, true, "default"},
                      FallbackCase{"NotAURLGivesTheDefault", {{"1", "not a url"}}, true, "default"},
                      FallbackCase{"NothingToSet", {{"1", "gone"}}, false, "paper"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DesktopPictureTest, BackupStoreCopiesTheStoreByteForByte) {
    writeStore(DesktopPicture::storeIndexURL(), {{"Screens", Dict{{"1", one}}}});
    // The result is an optional error, so nullopt means success. No screen shows paper here, which
    // the copy depends on.
    EXPECT_EQ(DesktopPicture::backupStore(), std::nullopt);
    EXPECT_EQ(platform::files::read(DesktopPicture::storeBackupURL()),
              platform::files::read(DesktopPicture::storeIndexURL()));
}

TEST_F(DesktopPictureTest, BackupStoreFailsAndWritesNothing) {
    fs::remove(DesktopPicture::storeIndexURL());
    EXPECT_TRUE(DesktopPicture::backupStore()) << "no store";
    touch(DesktopPicture::storeIndexURL());  // "picture" is no property list
    EXPECT_TRUE(DesktopPicture::backupStore());
    EXPECT_FALSE(fs::exists(DesktopPicture::storeBackupURL()));

    // While a paper picture shows the store is already ours: nothing is backed up.
    writeStore(DesktopPicture::storeIndexURL(), {{"Default", one}});
    show(2, paper);
    // Skipping counts as success, so nullopt does not prove that a backup file exists.
    EXPECT_EQ(DesktopPicture::backupStore(), std::nullopt);
    EXPECT_FALSE(fs::exists(DesktopPicture::storeBackupURL()));
}

TEST_F(DesktopPictureTest, PutBackStoreNeedsABackupAndTheAgent) {
    show(1, paper);
    show(2, paper);
    EXPECT_FALSE(DesktopPicture::putBackStore()) << "no backup";
    EXPECT_EQ(agentRestarts(), 0);

    writeStore(DesktopPicture::storeBackupURL(), {{"Default", plain}});
    // With killall gone the agent cannot be restarted, so the call fails and screen 1 stays on
    // paper although a backup is present.
    host::set("missing.tools", Json::array({"/usr/bin/killall"}));
    EXPECT_FALSE(DesktopPicture::putBackStore());
    EXPECT_EQ(shown(1), paper);

    // The agent runs, but the store leaves screen 2 on paper: up to 3 s of waiting, then false.
    host::set("missing.tools", Json::array());
    // There is no default entry, so the restarted agent has nothing for screen 2. A false result
    // does not undo what was done: screen 1 already shows one.
    writeStore(DesktopPicture::storeBackupURL(), {{"Screens", Dict{{"1", one}}}});
    const double start = time.now;
    EXPECT_FALSE(DesktopPicture::putBackStore());
    EXPECT_NEAR(time.now - start, 3.0, 1e-3);
    EXPECT_EQ(shown(1), one);
}

TEST_F(DesktopPictureTest, AFreshPictureIsWaitedFor) {
    // The paper file was just written (for real); nothing shows it yet.
    time.now =
        std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    // Virtual time now matches the real write time of the file, so the picture counts as fresh,
    // and with no screen showing it the wait runs to its limit of 15 sleeps.
    DesktopPicture::waitForFreshPicture();
    EXPECT_EQ(time.sleeps.size(), 15u);

    time.sleeps.clear();
    show(1, paper);
    DesktopPicture::waitForFreshPicture();
    EXPECT_TRUE(time.sleeps.empty()) << "it shows already";

    time.now += 10;
    // Taking the paper off again leaves the file's age as the one reason not to wait.
    show(1, one);
    DesktopPicture::waitForFreshPicture();
    EXPECT_TRUE(time.sleeps.empty()) << "not fresh any more";
}

TEST_F(DesktopPictureTest, RecordAndKeys) {
    record({{"1", one}, {"2", std::int64_t{7}}});
    EXPECT_TRUE(DesktopPicture::recordedOriginals(DesktopPicture::defaults()).empty())
        << "a record with a value that is not a string counts as empty";
    // Values that are not strings are dropped one by one here, unlike in the record above, where a
    // single one empties the whole.
    EXPECT_EQ(DesktopPicture::screenSet(Value(plist::Array{"1", std::int64_t{2}, "Studio"})),
              (std::set<std::string>{"1", "Studio"}));
    EXPECT_TRUE(DesktopPicture::screenSet(Value("1")).empty());

    // Without a usable screen number the key falls back to the screen's name.
    host::set("displays[1].screenNumber", "none");
    const auto screens = platform::screens::screens();
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(DesktopPicture::screenKey(screens[0]), "1");
    EXPECT_EQ(DesktopPicture::screenKey(screens[1]), "Studio");

    EXPECT_FALSE(DesktopPicture::isOurs(std::nullopt));
    EXPECT_TRUE(DesktopPicture::isOurs(paper));
    EXPECT_FALSE(DesktopPicture::isOurs(one));
}

}  // namespace
