// The simulated Mac's disk images as an attacker would write one: whatever the records say,
// nothing is written outside the folder the image is unpacked into.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/DiskImage.h"
#include "support/HostFixture.h"

namespace {

namespace fs = std::filesystem;

// Tests build an image from text records, unpack it with extract, which returns an empty string on
// success and the error text otherwise, and then look at the folders around the target.
class DiskImageTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The target lies one level down in mnt, so "../escaped" would land in mnt/escaped, still
        // inside the temporary root where the check can see it.
        into = root() / "mnt" / "image";
        outside = root() / "outside";
        fs::create_directories(into);
        fs::create_directories(outside);
    }
    // An image of these records, between the format's first and last lines.
    fs::path image(const std::string& records, const std::string& last = "end\n") {
        // The same name is used on each call, so a new image replaces the previous one. Passing an
        // empty last line gives an image that is cut off.
        const fs::path file = root() / "test.dmg";
        std::ofstream(file, std::ios::binary) << "MIRL-DMG 1\n" << records << last;
        return file;
    }
    // Covers the three ways out that the rows try: an absolute path to root()/escaped, parent
    // steps to mnt/escaped, and links into outside.
    bool outsideIsUntouched() const {
        return fs::is_empty(outside) && !fs::exists(root() / "escaped") &&
               !fs::exists(into.parent_path() / "escaped");
    }

    fs::path into;     // where images are unpacked
    fs::path outside;  // a folder beside it, that no image may reach
};

TEST_F(DiskImageTest, AWellFormedImageUnpacks) {
    // A record is kind, octal mode, payload size and path, then the payload and a line feed: "f
    // 640 2 a/b" is followed by the 2 bytes "hi". A link's payload is its target, so its size is
    // the length of that path.
    const std::string link =
        "l 777 " + std::to_string(outside.string().size()) + " a/out\n" + outside.string() + "\n";
    ASSERT_EQ(host::diskimage::extract(
                  image("d 755 0 a\n\nf 640 2 a/b\nhi\n" + link + "d 700 0 a/c\n\n"), into),
              "");
    EXPECT_EQ(fs::read_symlink(into / "a/out"), outside) << "a link may point anywhere";
    EXPECT_EQ(fs::file_size(into / "a/b"), 2u);
    EXPECT_EQ(fs::status(into / "a/b").permissions(), fs::perms(0640));
    EXPECT_TRUE(fs::is_directory(into / "a/c"));
}

TEST_F(DiskImageTest, RefusesRecordsThatWouldLeaveTheFolder) {
    // A sound record by itself, as the test above shows. The rows that use it must therefore fail
    // for what they do through the link, not for the link.
    const std::string outsideLink =
        "l 777 " + std::to_string(outside.string().size()) + " link\n" + outside.string() + "\n";
    struct Row {
        const char* what;
        std::string records;
    } rows[] = {
        {"an absolute path", "f 644 1 " + (root() / "escaped").string() + "\nx\n"},
        {"a parent step", "f 644 1 ../escaped\nx\n"},
        {"a parent step inside", "d 755 0 a\n\nf 644 1 a/../../escaped\nx\n"},
        {"a current-folder step", "d 755 0 a\n\nf 644 1 a/./b\nx\n"},
        {"an empty step", "d 755 0 a\n\nf 644 1 a//b\nx\n"},
        {"a trailing slash", "d 755 0 a/\n\n"},
        {"a file below a link", outsideLink + "f 644 1 link/escaped\nx\n"},
        {"a folder below a link", outsideLink + "d 755 0 link/escaped\n\n"},
        {"a link below a link", outsideLink + "l 777 1 link/escaped\nx\n"},
        {"a file below a file", "f 644 1 a\nx\nf 644 1 a/b\ny\n"},
        {"a record before its folder", "f 644 1 a/b\nx\n"},
        {"a file over a link", outsideLink + "f 644 1 link\nx\n"},
        {"a folder twice", "d 755 0 a\n\nd 755 0 a\n\n"},
        {"an unknown kind", "p 644 0 fifo\n\n"},
        {"a size past the end", "f 644 999 a\nx\n"},
        {"a payload without its line feed", "f 644 1 a\nxy\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // A row's earlier records may have been unpacked before the bad one was met. A leftover
        // folder "a" would make the next row fail as a duplicate and hide what it is meant to
        // test.
        fs::remove_all(into);
        fs::create_directories(into);
        const std::string error = host::diskimage::extract(image(row.records), into);
        EXPECT_NE(error.find("image data corrupted"), std::string::npos) << error;
        EXPECT_TRUE(outsideIsUntouched());
    }
}

TEST_F(DiskImageTest, RefusesABrokenFrame) {
    struct Row {
        const char* what;
        std::string records, last;
    } rows[] = {{"no end line", "d 755 0 a\n\n", ""},
                {"bytes after the end line", "d 755 0 a\n\n", "end\nmore"},
                {"a cut header", "d 755 0", ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(into);
        fs::create_directories(into);
        // Any error will do for a broken frame; only the file with a wrong first line, below, has
        // to give a particular reason.
        EXPECT_NE(host::diskimage::extract(image(row.records, row.last), into), "");
    }
    std::ofstream(root() / "plain.dmg") << "not an image\n";
    EXPECT_NE(host::diskimage::extract(root() / "plain.dmg", into).find("not a recognized image"),
              std::string::npos);
}

// As the installer meets it: the attach fails and leaves the mount point empty.
TEST_F(DiskImageTest, AttachOfARefusedImageLeavesTheMountPointEmpty) {
    // The first record is valid and the second is refused, so an attach that stopped at the error
    // without clearing up would leave Good.app in the mount point.
    const fs::path dmg = image("d 755 0 Good.app\n\nf 644 1 ../escaped\nx\n");
    const int status = mirltest::runProgram(
        MIRL_TOOLS_DIR "/mirl-host",
        {"tool", "hdiutil", "attach", dmg.string(), "-nobrowse", "-mountpoint", into.string()});
    EXPECT_EQ(status, 1);
    EXPECT_TRUE(fs::is_empty(into));
    EXPECT_TRUE(outsideIsUntouched());
}

}  // namespace
