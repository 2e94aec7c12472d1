// Moving windows back through the simulated accessibility interface, and the records' file.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "VirtualTime.h"
#include "host/Calls.h"
#include "host/State.h"
#include "platform/Files.h"
#include "support/HostFixture.h"
#include "system/WindowOriginals.h"

namespace {

namespace fs = std::filesystem;
using host::Json;
using WindowOriginals::Entry;

const std::string kBundle = "org.example.Editor";

// The simulated application uses the test's own process id. A record carrying it counts as made by
// the running process, one with 999999 as left from an earlier one.
int self() {
    return static_cast<int>(getpid());
}

// y is always x + 1, so one number identifies a position: entry("A", 0, 10) belongs at (10, 11),
// which is what at(10) builds.
Entry entry(const std::string& title, std::int64_t index, double x,
            std::optional<std::uint32_t> windowID = std::nullopt,
            std::optional<std::int32_t> pid = std::nullopt) {
    Entry e;
    e.bundle = kBundle;
    e.title = title;
    e.index = index;
    e.x = x;
    e.y = x + 1;
    e.w = 400;
    e.h = 300;
    e.pid = pid;
    e.windowID = windowID;
    return e;
}

// A standard window of this process at (0, 0); `number` 0 means none.
Json window(int id, const std::string& title, int number = 0) {
    Json w = {{"pid", self()},      {"id", id},           {"subrole", "AXStandardWindow"},
              {"title", title},     {"position", {0, 0}}, {"size", {100, 100}},
              {"minimized", false}, {"fullScreen", false}};
    // The key is left out for 0, so the window has no number at all and can only be matched by
    // title or elimination.
    if (number) w["number"] = number;
    return w;
}

// Takes the place in the window array, counted from 0, while writes takes the window's id; in
// these tests the ids start at 1. value() throws if the path holds nothing.
Json position(int index) {
    return host::get("accessibility.windows[" + std::to_string(index) + "].position").value();
}

// The attributes written to one window, in order.
std::vector<std::string> writes(int id) {
    // Attempts are listed even when the host answers with an error, which lets a test see at which
    // step an apply stopped.
    std::vector<std::string> names;
    for (const auto& call : host::calls::all())
        if (call.name == "AXUIElementSetAttributeValue" && call.args[0] == id)
            names.push_back(call.args[1].get<std::string>());
    return names;
}

std::vector<std::string> titles(const std::vector<Entry>& entries) {
    std::vector<std::string> out;
    for (const Entry& e : entries) out.push_back(e.title);
    std::sort(out.begin(), out.end());  // groups come in no particular order
    return out;
}

class WindowOriginalsTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // Installed before any restore, so that its waits land in time.sleeps, where the drift
        // tests compare them.
        time.install();
        // Lists kBundle as running under this process id. Records of a bundle that is not listed
        // here find no process and come back as leftovers.
        host::set(
            "applications",
            Json::array({{{"bundleIdentifier", kBundle}, {"name", "Editor"}, {"pid", self()}}}));
        host::calls::clear();
    }
    void TearDown() override {
        // Undone in the reverse order of SetUp, before the base fixture takes down the host.
        mirltest::VirtualTime::uninstall();
        HostFixture::TearDown();
    }
    // GoogleTest builds a new fixture object for each test, so the recorded sleeps start empty
    // every time.
    mirltest::VirtualTime time;
};

// ---- matching live windows to records ----

struct RestoreCase {
    const char* name;
    std::vector<Entry> entries;
    Json windows;
    // Window numbers, not ids, that restore must leave alone.
    std::set<std::uint32_t> skip;
    // Puts this process in the strict set. Elimination is then off, and a window without a number
    // is left alone even if its title fits: in StrictProcess window 1 "A" stays put, while window
    // 3 "B" with number 5 is matched by title.
    bool strict;
    std::vector<Json> positions;  // per window, in order; null: untouched
    // Titles of the records that found no window, in sorted order because titles() sorts them.
    std::vector<std::string> leftovers;
};
void PrintTo(const RestoreCase& c, std::ostream* os) {
    *os << c.name;
}
class WindowOriginalsRestore : public WindowOriginalsTest,
                               public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(WindowOriginalsRestore, MatchesAndPlaces) {
    const RestoreCase& c = GetParam();
    host::set("accessibility.windows", c.windows);
    std::set<std::int32_t> strict;
    if (c.strict) strict.insert(self());

    const auto leftovers = WindowOriginals::restore(c.entries, c.skip, strict);

    EXPECT_EQ(titles(leftovers), c.leftovers);
    for (std::size_t i = 0; i < c.positions.size(); ++i) {
        const int id = c.windows[i]["id"].get<int>();
        // Looks at the writes and not at the position, since a window moved to where it already
        // stood would otherwise pass as untouched.
        if (c.positions[i].is_null()) {
            EXPECT_TRUE(writes(id).empty()) << "window " << id << " is left alone";
        } else {
            EXPECT_EQ(position(static_cast<int>(i)), c.positions[i]) << "window " << id;
        }
    }
}

// JSON null, which no real position can equal, marks a window that must not be written to.
const Json kUntouched = nullptr;
Json at(double x) {
    return Json::array({x, x + 1});
}

// The number is tried first, then the title, then elimination. In ByWindowNumberFirst window 1 is
// titled "X" but has number 8, so it takes record Y and goes to 20. In RenamedWindowByElimination
// window 2 takes "A" by title, window 1 takes the untitled record at 20, and "C" is left over. The
// names become test names unchanged, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, WindowOriginalsRestore,
    ::testing::Values(
        RestoreCase{"ByTitle",
                    {entry("A", 0, 10), entry("B", 1, 20)},
                    Json::array({window(1, "B"), window(2, "A")}),
                    {}, false, {at(20), at(10)}, {}},
        // The renamed window takes the record without a title before any other.
        RestoreCase{"RenamedWindowByElimination",
                    {entry("A", 0, 10), entry("C", 1, 30), entry("", 2, 20)},
                    Json::array({window(1, "Renamed"), window(2, "A")}),
                    {}, false, {at(20), at(10)}, {"C"}},
        RestoreCase{"ElsewiseTheFirstRecordLeft",
                    {entry("C", 1, 30), entry("A", 0, 10)},
                    Json::array({window(1, "Renamed"), window(2, "A")}),
                    {}, false, {at(30), at(10)}, {}},
        RestoreCase{"ByWindowNumberFirst",
                    {entry("X", 0, 10, 7, self()), entry("Y", 1, 20, 8, self())},
                    Json::array({window(1, "X", 8), window(2, "Y", 7)}),
                    {}, false, {at(20), at(10)}, {}},
        // A record of another window of this process is no candidate for a numbered window.
        RestoreCase{"SkippedWindowKeepsItsRecord",
                    {entry("X", 0, 10, 7, self())},
                    Json::array({window(1, "X", 7), window(2, "X", 8)}),
                    {7}, false, {kUntouched, kUntouched}, {"X"}},
        RestoreCase{"StrictProcess",
                    {entry("A", 0, 10), entry("B", 1, 20)},
                    Json::array({window(1, "A"), window(2, "Z", 9), window(3, "B", 5)}),
                    {}, true, {kUntouched, kUntouched, at(20)}, {"A"}},
        // Under a new process id the old records are candidates again, so titles match.
        RestoreCase{"NewProcessId",
                    {entry("A", 0, 10, 7, 999999), entry("B", 1, 20, 8, 999999)},
                    Json::array({window(1, "B", 3), window(2, "A", 4)}),
                    {}, false, {at(20), at(10)}, {}},
        RestoreCase{"OnlyStandardWindows",
                    {entry("A", 0, 10)},
                    Json::array({{{"pid", self()}, {"id", 1}, {"subrole", "AXDialog"},
                                  {"title", "A"}, {"position", {0, 0}}},
                                 {{"pid", self()}, {"id", 2}, {"title", "A"},
                                  {"position", {0, 0}}}}),
                    {}, false, {kUntouched, kUntouched}, {"A"}},
        RestoreCase{"NotRunning",
                    {entry("A", 0, 10), [] {
                         // Moves the record to a bundle that is not in the list of running
                         // applications, so it has to come back as a leftover while "A" is still
                         // placed.
                         Entry e = entry("B", 1, 20);
                         e.bundle = "org.example.Gone";
                         return e;
                     }()},
                    Json::array({window(1, "A")}),
                    {}, false, {at(10)}, {"B"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowOriginalsTest, NothingMovesWithoutTrustOrAWindowList) {
    host::set("accessibility.windows", Json::array({window(1, "A")}));
    const std::vector<Entry> entries = {entry("A", 0, 10)};

    host::set("accessibility.trusted", false);
    EXPECT_EQ(WindowOriginals::restore(entries, {}, {}), entries);
    // Trust is given back first, so that the failing window list is the only thing left to stop
    // the second restore.
    host::set("accessibility.trusted", true);
    host::set("accessibility.applicationErrors." + std::to_string(self()), -25204);
    EXPECT_EQ(WindowOriginals::restore(entries, {}, {}), entries);
    // Covers both attempts, as the log is not emptied between them.
    EXPECT_TRUE(writes(1).empty());
}

TEST_F(WindowOriginalsTest, WithoutWindowNumbersTitlesDecide) {
    // The function is looked up once per process: hidden only where the test runs alone.
    if (::testing::UnitTest::GetInstance()->test_to_run_count() > 1)
        GTEST_SKIP() << "needs a process of its own (ctest runs each test alone)";
    host::set("missing.symbols", Json::array({"_AXUIElementGetWindow"}));
    // The numbers are crossed on purpose: if they could be read, window 1 with number 8 would take
    // record Y and go to 20. By title it goes to 10 instead.
    host::set("accessibility.windows", Json::array({window(1, "X", 8), window(2, "Y", 7)}));
    const auto leftovers = WindowOriginals::restore(
        {entry("X", 0, 10, 7, self()), entry("Y", 1, 20, 8, self())}, {7}, {});
    EXPECT_TRUE(leftovers.empty()) << "no number, so none is skipped either";
    EXPECT_EQ(position(0), at(10));
    EXPECT_EQ(position(1), at(20));
}

TEST_F(WindowOriginalsTest, MatchFollowsTheCandidateRule) {
    // Records 0 and 2 share a title, so the index returned shows whether record 0 was ruled out.
    // That happens when the process is the same (42) but the window number is another one, 9
    // instead of 7.
    const std::vector<Entry> entries = {entry("A", 0, 10, 7, 42), entry("B", 1, 20),
                                        entry("A", 2, 30)};
    using WindowOriginals::match;
    EXPECT_EQ(match(entries, kBundle, 42, 7, "B", false), 0u) << "by number";
    EXPECT_EQ(match(entries, kBundle, 42, 9, "A", false), 2u) << "record 0 is another window's";
    EXPECT_EQ(match(entries, kBundle, 43, 9, "A", false), 0u) << "another process's record";
    // A window without a number cannot contradict the number of record 0, so that record stays a
    // candidate.
    EXPECT_EQ(match(entries, kBundle, 42, std::nullopt, "A", false), 0u);
    EXPECT_EQ(match(entries, kBundle, 42, 9, "Z", false), std::nullopt);
    // The last argument allows elimination: no title fits, record 0 is ruled out by its number,
    // and record 1 is the first candidate left.
    EXPECT_EQ(match(entries, kBundle, 42, 9, "Z", true), 1u);
    // The bundle has to match before anything else counts; even elimination does not cross from
    // one application to another.
    EXPECT_EQ(match(entries, "org.example.Other", 42, 9, "A", true), std::nullopt);
}

// ---- applying one record ----

TEST_F(WindowOriginalsTest, FullScreenAndMinimisedRecords) {
    Json windows = Json::array({window(1, "Full"), window(2, "Small")});
    for (Json& w : windows) w["driftTo"] = {500, 500};  // would be corrected if it were moved
    host::set("accessibility.windows", windows);
    Entry full = entry("Full", 0, 10);
    full.fullScreen = true;
    Entry small = entry("Small", 1, 20);
    small.minimized = true;

    EXPECT_TRUE(WindowOriginals::restore({full, small}, {}, {}).empty());
    // A full-screen record sets only that attribute; its stored position and size are not written.
    EXPECT_EQ(writes(1), std::vector<std::string>{"AXFullScreen"});
    // The frame is set first and minimising comes last. The size is written both before and after
    // the position.
    EXPECT_EQ(writes(2),
              (std::vector<std::string>{"AXSize", "AXPosition", "AXSize", "AXMinimized"}));
    EXPECT_EQ(host::get("accessibility.windows[1].minimized"), Json(true));
    EXPECT_TRUE(time.sleeps.empty()) << "neither is checked for drift";
}

TEST_F(WindowOriginalsTest, OnlyCannotCompleteFailsAnApply) {
    Json windows = Json::array({window(1, "A"), window(2, "B")});
    // The two windows differ in the error code and in the attribute that fails. Only -25204 makes
    // the apply count as failed.
    windows[0]["errors"] = {{"AXPosition", -25204}};
    windows[1]["errors"] = {{"AXSize", -25205}};
    host::set("accessibility.windows", windows);

    const auto leftovers = WindowOriginals::restore({entry("A", 0, 10), entry("B", 1, 20)}, {}, {});
    EXPECT_EQ(titles(leftovers), std::vector<std::string>{"A"});
    // The failure on the position ends the sequence, so the second AXSize is not attempted and the
    // record is handed back.
    EXPECT_EQ(writes(1), (std::vector<std::string>{"AXSize", "AXPosition"}));
    // With -25205 both size writes are still attempted and the position is set, so record B counts
    // as applied.
    EXPECT_EQ(writes(2), (std::vector<std::string>{"AXSize", "AXPosition", "AXSize"}));
    EXPECT_EQ(position(1), at(20));
}

TEST_F(WindowOriginalsTest, AWindowThatDriftsIsPlacedOnceMore) {
    Json windows = Json::array({window(1, "A"), window(2, "B")});
    // The host moves this window to (640, 12) instead of the requested (10, 11), so the check
    // after the wait finds it out of place.
    windows[0]["driftTo"] = {640, 12};
    host::set("accessibility.windows", windows);

    EXPECT_TRUE(WindowOriginals::restore({entry("A", 0, 10), entry("B", 1, 20)}, {}, {}).empty());
    EXPECT_EQ(position(0), at(10));
    // The fourth write is the correction, and it sets the position alone. Window 2 did not drift
    // and keeps its three writes.
    EXPECT_EQ(writes(1),
              (std::vector<std::string>{"AXSize", "AXPosition", "AXSize", "AXPosition"}));
    EXPECT_EQ(writes(2).size(), 3u);
    // A single wait serves both windows; it is not repeated for each one or after the correction.
    EXPECT_EQ(time.sleeps, std::vector<double>{0.35});
}

// ---- the file ----

TEST_F(WindowOriginalsTest, FileRoundTripInFieldOrder) {
    Entry numbered = entry("Doc", 1, 10.5, 77, 1234);
    const std::vector<Entry> entries = {entry("", 0, 0), numbered};
    WindowOriginals::save(entries);
    EXPECT_EQ(WindowOriginals::load(), entries);
    EXPECT_EQ(WindowOriginals::fileURL(),
              platform::files::applicationSupport() / "Mirl" / "window-originals.json");
    // Pins the exact text: a fixed field order, whole doubles written as 1.0, and pid and windowID
    // left out when they are not set, as in the first entry.
    EXPECT_EQ(platform::files::read(WindowOriginals::fileURL()),
              R"([{"bundle":"org.example.Editor","title":"","index":0,"x":0.0,"y":1.0,"w":400.0,)"
              R"("h":300.0,"fullScreen":false,"minimized":false},{"bundle":"org.example.Editor",)"
              R"("title":"Doc","index":1,"x":10.5,"y":11.5,"w":400.0,"h":300.0,"fullScreen":false,)"
              R"("minimized":false,"pid":1234,"windowID":77}])");

    Entry unwritable = numbered;
    // JSON has no form for NaN, so this list cannot be written and the earlier file must survive
    // it.
    unwritable.w = std::numeric_limits<double>::quiet_NaN();
    const auto before = platform::files::read(WindowOriginals::fileURL());
    WindowOriginals::save({unwritable});
    EXPECT_EQ(platform::files::read(WindowOriginals::fileURL()), before)
        << "a list JSON cannot hold changes nothing";

    // An empty list removes the file; it does not write an empty array.
    WindowOriginals::save({});
    EXPECT_FALSE(fs::exists(WindowOriginals::fileURL()));
    WindowOriginals::clear();  // no file: nothing happens
}

TEST_F(WindowOriginalsTest, ABadEntryMakesTheFileEmpty) {
    // The closing brace is left off so that each row can append fields of its own before adding
    // it.
    const std::string good =
        R"({"bundle":"b","title":"t","index":0,"x":1,"y":2,"w":3,"h":4,"fullScreen":false,)"
        R"("minimized":true)";
    struct Row {
        const char* name;
        std::string text;
        // Number of entries loaded. One bad entry discards the whole list, so "second entry bad"
        // expects 0 although its first entry is valid. The pid 2147483648 is one more than a
        // signed 32-bit integer can hold.
        std::size_t count;
    };
    for (const Row& row : {
             Row{"good, extra key, null ids", "[" + good + R"(,"pid":null,"windowID":null,"z":1}])",
                 1},
             Row{"no title",
                 R"([{"bundle":"b","index":0,"x":1,"y":2,"w":3,"h":4,)"
                 R"("fullScreen":false,"minimized":true}])",
                 0},
             Row{"second entry bad", "[" + good + "}," + good + R"(,"pid":"12"}])", 0},
             Row{"pid out of range", "[" + good + R"(,"pid":2147483648}])", 0},
             Row{"window number negative", "[" + good + R"(,"windowID":-1}])", 0},
             Row{"fractional index", "[" + good + R"(,"index":0.5}])", 0},
             Row{"not an array", good + "}", 0},
             Row{"not JSON", "[{", 0},
         }) {
        // The stream does not create folders; without this it would fail to open silently and
        // nothing would be written.
        fs::create_directories(WindowOriginals::fileURL().parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on file
        // before load reads it. Opening it also drops the previous row's text.
        std::ofstream(WindowOriginals::fileURL()) << row.text;
        EXPECT_EQ(WindowOriginals::load().size(), row.count) << row.name;
    }
}

}  // namespace
