// The shared file pieces under the state file and the preferences files: the paths that the
// stores' own tests do not reach.
#include "host/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "host/Limits.h"
#include "host/Root.h"
#include "host/State.h"
#include "platform/PlistFile.h"
#include "platform/UnifiedLog.h"
#include "support/HostFixture.h"
#include "support/OddFiles.h"

namespace {

namespace fs = std::filesystem;
namespace atomicfile = host::atomicfile;
using Status = atomicfile::Contents::Status;

// The helpers use plain streams and not the code under test, so a fault in atomicfile can't hide
// itself by writing and reading back in the same wrong way.
class AtomicFile : public mirltest::HostFixture {
protected:
    // A missing file gives an empty string, just as an empty file does, so existence has to be
    // checked separately.
    static std::string contents(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void write(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
};

TEST_F(AtomicFile, ReadWholeTellsMissingFromUnreadable) {
    write(root() / "plain", "bytes");
    fs::create_directory(root() / "folder");
    struct Case {
        const char* name;
        Status status;
    } cases[] = {
        {"nosuch", Status::Missing},
        {"plain/below", Status::Missing},  // through a file: ENOTDIR
        {"folder", Status::Refused},       // not a regular file
        {"plain", Status::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = atomicfile::readWhole(root() / c.name);
        EXPECT_EQ(read.status, c.status);
        // No row here expects Unreadable, so error has to be 0 in all of them, even where the open
        // failed because nothing was there.
        EXPECT_EQ(read.error != 0, c.status == Status::Unreadable);
    }
    auto read = atomicfile::readWhole(root() / "plain");
    EXPECT_EQ(read.bytes, "bytes");
    ASSERT_TRUE(read.info);
    EXPECT_EQ(read.info->st_size, 5);
}

TEST_F(AtomicFile, ReplaceLeavesKeptCopiesAndNoTemporaryFile) {
    const fs::path file = root() / "data";
    ASSERT_TRUE(atomicfile::replace(file, "first"));  // nothing there yet: a plain rename
    EXPECT_EQ(contents(file), "first");

    auto kept = atomicfile::keepAside(file);
    ASSERT_TRUE(kept);
    // A stale temporary file must neither stop the next replace nor leak into its result.
    write(root() / "data.tmp", "left by a writer that died");
    std::optional<struct stat> written;
    ASSERT_TRUE(atomicfile::replace(file, "second", &written));
    EXPECT_EQ(contents(file), "second");
    // The kept copy may be a hard link to the same inode. Writing "second" in place would change
    // it too, so replace has to build a new file and rename it over the old name.
    EXPECT_EQ(contents(*kept), "first") << "the new file is a new inode";
    EXPECT_FALSE(fs::exists(root() / "data.tmp"));
    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    ASSERT_TRUE(written);
    // The stat handed back must describe the file now under that name, not the one it replaced.
    EXPECT_EQ(written->st_ino, now.st_ino);

    // The folder is missing, so no temporary file can be created. errno carries the reason and is
    // checked before another call can overwrite it.
    EXPECT_FALSE(atomicfile::replace(root() / "nosuch" / "data", "x"));
    EXPECT_EQ(errno, ENOENT);
}

// A folder can't be hard-linked, so it is renamed instead and its old name is gone afterwards.
TEST_F(AtomicFile, KeepAsideMovesWhatTakesNoLinkAndTellsAGoneFile) {
    const fs::path folder = root() / "folder";
    fs::create_directory(folder);
    auto kept = atomicfile::keepAside(folder);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(fs::is_directory(*kept));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(kept->filename().string().rfind("folder.corrupt-", 0), 0u);

    EXPECT_FALSE(atomicfile::keepAside(root() / "nosuch"));
    EXPECT_EQ(errno, ENOENT);

    // Second 86399 is 23:59:59 on the first day of 1970 and 86400 is midnight of the next, which
    // shows the time is UTC. The try number is left out for 1 and appended for 3.
    EXPECT_EQ(atomicfile::keptAsidePath("/r/state.json", 86399, 42, 1),
              "/r/state.json.corrupt-19700101T235959Z-42");
    EXPECT_EQ(atomicfile::keptAsidePath("/r/state.json", 86400, 42, 3),
              "/r/state.json.corrupt-19700102T000000Z-42-3");
}

// The shared reader and both stores built on it, with each odd file in place: nothing waits,
// crashes or grows without bound; the stores read it as fresh (a preferences file this process
// opens for the first time) and keep it aside at the next change.
TEST_F(AtomicFile, OddFilesAreRefusedInBoundedTimeAndKeptAside) {
    namespace odd = mirltest::oddfiles;
    const fs::path plain = root() / "odd";
    const fs::path state = root() / "state.json";
    // Counts the rows so far. state.json keeps its name throughout, so its kept copies add up to
    // n; each preferences file has a new name and ends with one.
    std::size_t n = 0;
    for (const auto& row : odd::all()) {
        SCOPED_TRACE(row.name);
        ++n;
        const fs::path prefs =
            host::ensureDir(host::preferencesDir()) / ("test.odd" + std::to_string(n) + ".plist");
        const auto started = std::chrono::steady_clock::now();

        row.place(plain);
        auto read = atomicfile::readWhole(plain);
        // The deep documents are sound files: their parsers refuse them.
        const bool byType = row.odd == odd::kBoth;
        // A file refused by type gives no contents, while a deep document is read in full here and
        // fails only in the stores' parsers.
        EXPECT_EQ(read.status, byType ? Status::Refused : Status::Read);
        EXPECT_EQ(atomicfile::whyNotRead(read).empty(), !byType);
        EXPECT_LE(read.bytes.size(), host::limits::kMaxFileBytes);

        row.place(state);
        testing::internal::CaptureStderr();
        // Reading alone falls back to the fresh state; the change on the next line is what sets
        // the odd file aside and puts a usable one in its place.
        EXPECT_EQ(host::read(), host::freshState());
        host::set("locked", true);
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("not a readable state file"), std::string::npos) << told;
        EXPECT_EQ(host::get("locked"), true);
        EXPECT_EQ(odd::keptAside(state).size(), n);

        row.place(prefs);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(platform::plistfile::read(prefs).empty());
        platform::plistfile::update(prefs, [](plist::Dict& d) { d["k"] = 1; });
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(platform::plistfile::read(prefs), (plist::Dict{{"k", 1}}));
        EXPECT_EQ(odd::keptAside(prefs).size(), 1u);

        // The log in its place costs a line at most, and reading it back ends.
        row.place(root() / "log.jsonl");
        platform::unifiedlog::log("app.mirl.test", "odd", "a line");
        (void)platform::unifiedlog::entries();
        // Some rows may leave something other than a regular file here, which remove_all takes as
        // well, so the next row starts without a log.
        fs::remove_all(root() / "log.jsonl");

        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(took, 10.0);
    }
}

TEST_F(AtomicFile, WritersNeverWriteWhatTheirReadersRefuse) {
    const fs::path prefs = host::ensureDir(host::preferencesDir()) / "test.big.plist";
    platform::plistfile::update(prefs, [](plist::Dict& d) { d["k"] = 1; });
    testing::internal::CaptureStderr();
    // The value alone fills the size limit, so with the plist encoding around it the file would
    // exceed it. The preferences store reports this on stderr and keeps the old contents.
    platform::plistfile::update(
        prefs, [](plist::Dict& d) { d["big"] = plist::Data(host::limits::kMaxFileBytes, 0); });
    EXPECT_NE(testing::internal::GetCapturedStderr().find("dropped the change"), std::string::npos);
    EXPECT_EQ(platform::plistfile::read(prefs), (plist::Dict{{"k", 1}}));

    host::set("locked", true);
    const std::string before = contents(root() / "state.json");
    // The state store throws instead of dropping the change quietly. The bytes on disk must be the
    // same as before, not merely readable.
    EXPECT_THROW(host::set("big", std::string(host::limits::kMaxFileBytes, 'x')),
                 std::length_error);
    EXPECT_EQ(contents(root() / "state.json"), before);
}

}  // namespace
