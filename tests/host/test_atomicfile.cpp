// The shared file pieces under the state file and the preferences files: the paths that the
// stores' own tests do not reach.
#include "host/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "support/HostFixture.h"

namespace {

namespace fs = std::filesystem;
namespace atomicfile = host::atomicfile;
using Status = atomicfile::Contents::Status;

class AtomicFile : public mirltest::HostFixture {
protected:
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
        {"folder", Status::Unreadable},    // opens, but reading fails
        {"plain", Status::Read},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = atomicfile::readWhole(root() / c.name);
        EXPECT_EQ(read.status, c.status);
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
    write(root() / "data.tmp", "left by a writer that died");
    std::optional<struct stat> written;
    ASSERT_TRUE(atomicfile::replace(file, "second", &written));
    EXPECT_EQ(contents(file), "second");
    EXPECT_EQ(contents(*kept), "first") << "the new file is a new inode";
    EXPECT_FALSE(fs::exists(root() / "data.tmp"));
    struct stat now {};
    ASSERT_EQ(::stat(file.c_str(), &now), 0);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->st_ino, now.st_ino);

    EXPECT_FALSE(atomicfile::replace(root() / "nosuch" / "data", "x"));
    EXPECT_EQ(errno, ENOENT);
}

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

    EXPECT_EQ(atomicfile::keptAsidePath("/r/state.json", 86399, 42, 1),
              "/r/state.json.corrupt-19700101T235959Z-42");
    EXPECT_EQ(atomicfile::keptAsidePath("/r/state.json", 86400, 42, 3),
              "/r/state.json.corrupt-19700102T000000Z-42-3");
}

}  // namespace
