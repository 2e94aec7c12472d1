// Process information over the simulated Mac's process list.
#include "platform/ProcInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/State.h"
#include "support/HostFixture.h"

namespace {

using host::Json;
namespace procinfo = platform::procinfo;

// The process list is seeded with good and malformed entries, and the tests check what the lookups
// make of each. Entries without a usable positive number as pid are dropped, a repeated pid counts
// once, and a missing path or start time makes only that lookup fail. The list is read again on
// each call, so a test can change the host state between two lookups.
class ProcInfoTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        mirltest::HostFixture::SetUp();
        host::set("processes", Json::parse(R"([
            {"pid": 1, "path": "/sbin/launchd", "startTime": 1700000000.25},
            {"pid": 0, "path": "/kernel"}, {"path": "/nopid"}, {"pid": "7"},
            {"pid": 300, "startTime": "early"},
            {"pid": 1, "path": "/twice"}
        ])"));
    }
};

TEST_F(ProcInfoTest, ListsValidIdsOnceInOrder) {
    // A null buffer asks only for the count. Of the six entries just pids 1 and 300 remain.
    ASSERT_EQ(procinfo::listAllPids(nullptr, 0), 2);
    std::vector<pid_t> ids(2 + 64);
    ASSERT_EQ(procinfo::listAllPids(ids.data(), static_cast<int>(ids.size())), 2);
    EXPECT_EQ(ids[0], 1);
    EXPECT_EQ(ids[1], 300);
    // A short buffer takes as many ids as fit, and the result is the number written.
    EXPECT_EQ(procinfo::listAllPids(ids.data(), 1), 1);
    host::set("processes", Json::object());
    // A list that is not an array is a failure, which -1 keeps apart from a count.
    EXPECT_EQ(procinfo::listAllPids(nullptr, 0), -1);
}

TEST_F(ProcInfoTest, PathAndStartTimeFailQuietly) {
    char buffer[procinfo::kPathMax];
    // The result is the length without the NUL, so 13 characters need a buffer of 14.
    ASSERT_EQ(procinfo::pidPath(1, buffer, sizeof buffer), 13);
    EXPECT_STREQ(buffer, "/sbin/launchd");
    EXPECT_EQ(procinfo::pidPath(1, buffer, 13), 0) << "no room for the NUL";
    EXPECT_EQ(procinfo::pidPath(300, buffer, sizeof buffer), 0);
    EXPECT_EQ(procinfo::pidPath(42, buffer, sizeof buffer), 0);
    auto start = procinfo::startTime(1);
    ASSERT_TRUE(start);
    EXPECT_EQ(start->seconds, 1700000000);
    // The fraction .25 of a second becomes 250000 microseconds.
    EXPECT_EQ(start->microseconds, 250000);
    EXPECT_FALSE(procinfo::startTime(300));
    EXPECT_FALSE(procinfo::startTime(42));
    // A later change of the list is seen at once.
    host::set("processes[0].path", "/System/Library/CoreServices/SecurityAgent");
    ASSERT_GT(procinfo::pidPath(1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/System/Library/CoreServices/SecurityAgent");
}

}  // namespace
