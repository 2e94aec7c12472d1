/*
 * Drives the state module from the test process and checks both the values it returns and the
 * bytes it leaves in state.json. The fixture's helpers go to that file directly, so a test can
 * plant damaged or hand-edited text and can prove that a refused change wrote nothing. A separate
 * program, host_state_incrementer, plays the other writer where two processes share one root. The
 * rule running through the tests is that reading never alters the file, while a change either
 * takes effect whole or throws and leaves the old bytes.
 */
#include "host/State.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "host/Limits.h"
#include "support/HostFixture.h"
#include "support/OddFiles.h"

namespace {

using host::Json;
namespace fs = std::filesystem;

class State : public mirltest::HostFixture {
protected:
    fs::path file(const char* name = "state.json") const { return root() / name; }
    // A missing file gives an empty string here, so tests that compare bytes first make sure that
    // a state file exists.
    std::string contents(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Replaces the whole file without going through the state module. The stream is a temporary
    // and closes at the end of the statement, so the text is in the file before the next read.
    void write(const fs::path& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }
    // The malformed state files kept aside so far: state.json.corrupt-<UTC time>-<pid>[-n].
    std::vector<fs::path> keptAside() const {
        // The order is whatever the directory gives, so callers must not take the last entry for
        // the newest.
        std::vector<fs::path> out;
        for (const auto& entry : fs::directory_iterator(root()))
            if (entry.path().filename().string().starts_with("state.json.corrupt-"))
                out.push_back(entry.path());
        return out;
    }
};

TEST_F(State, FreshRootReadsFreshStateWithoutWritingIt) {
    // The fresh state already has locked as false, which is why setting it to false further down
    // counts as no change.
    Json fresh = host::freshState();
    EXPECT_EQ(host::read(), fresh);
    EXPECT_EQ(fresh["displays"][0]["backlight"], 0.8);
    EXPECT_TRUE(fresh["framebuffers"][0]["properties"]["enableDither"].get<bool>());
    EXPECT_EQ(fresh["power"]["source"], "AC Power");
    EXPECT_FALSE(fs::exists(file()));
    // A change that changes nothing writes nothing either.
    host::set("locked", false);
    EXPECT_FALSE(fs::exists(file()));
}

TEST_F(State, SetThenGetPaths) {
    struct Case {
        const char* path;
        Json value;
    } cases[] = {
        {"nightShift.enabled", true},
        {"displays[0].backlight", 0.25},
        {"filters.categories.5", true},  // a new member of an existing object
        {"brand.new.deep", 3},           // objects created on the way
        {"missing.symbols", Json::array({"MADisplayFilterPrefSetType"})},
        {"framebuffers[0].properties.enableDither", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // The cases build on one another in a single state; the checks after the loop rely on
        // that.
        host::set(c.path, c.value);
        EXPECT_EQ(host::get(c.path), c.value);
    }
    EXPECT_EQ(host::get("filters.categories.1"), false) << "siblings kept";
    EXPECT_EQ(host::read()["brand"], Json::parse(R"({"new": {"deep": 3}})"));
}

TEST_F(State, MalformedPathsAndPathsThroughNonContainers) {
    host::set("nightShift.mode", 2);  // a state file exists, so "unchanged" is checked on disk
    const std::string before = contents(file());
    // Besides empty names and unclosed brackets, the list holds an index that is negative, one
    // that is too large, and "a[1]b", where a dot is missing after the bracket.
    const char* malformed[] = {"",    ".a",  "a.",  "a..b",  "a[",    "a[x]",         "a[-1]",
                               "a[0", "a]b", "[0]", "a.[0]", "a[1]b", "a[9999999999]"};
    for (const char* path : malformed) {
        SCOPED_TRACE(path);
        EXPECT_THROW(host::get(path), host::PathError);
        EXPECT_THROW(host::set(path, 1), host::PathError);
    }
    // Well-formed, but running through something that cannot hold the next step.
    struct Case {
        // The fresh state has one display, so displays[1] is one past the end: set does not append
        // to a list. Nor does it make a list for "nosuch[0]", though it does create objects on the
        // way.
        const char* path;
    } through[] = {{"locked.x"},       {"displays.x"}, {"locked[0]"},
                   {"displays[1].id"}, {"nosuch[0]"},  {"power.source.x"}};
    for (const auto& c : through) {
        SCOPED_TRACE(c.path);
        // The two groups part here: a malformed path throws from get as well, while a well-formed
        // one that leads nowhere simply has no value.
        EXPECT_EQ(host::get(c.path), std::nullopt);
        EXPECT_THROW(host::set(c.path, 1), host::PathError);
    }
    EXPECT_EQ(host::get("nosuch"), std::nullopt);
    EXPECT_EQ(contents(file()), before);
}

TEST_F(State, NumberKindsSurviveTheFile) {
    // 1 and 1.0 compare equal as JSON values; they must still be written as different kinds.
    host::set("displays[0].backlight", 1);
    // Nothing but the number's kind changes. If plain equality decided whether there is anything
    // to write, this set would be skipped and the file would keep the integer.
    host::set("displays[0].backlight", 1.0);
    host::set("framebuffers[0].properties.count", 1);
    Json onDisk = Json::parse(contents(file()));
    EXPECT_TRUE(onDisk["displays"][0]["backlight"].is_number_float());
    EXPECT_TRUE(onDisk["framebuffers"][0]["properties"]["count"].is_number_integer());
    EXPECT_TRUE(host::get("displays[0].backlight")->is_number_float());
}

TEST_F(State, ReadsSeeOtherWritersAndHandEdits) {
    EXPECT_EQ(host::get("locked"), false);  // fills this process's cache
    // Another process writes through the state module.
    ASSERT_EQ(mirltest::runProgram(MIRL_TEST_BIN_DIR "/host_state_incrementer", {"1"}), 0);
    EXPECT_EQ(host::get("counter"), 1);
    // Someone rewrites the file by hand, bypassing the writers' counter.
    std::string text = contents(file());
    // The pattern is 11 characters long, the length that replace takes out. It also relies on the
    // file having no space after the colon.
    auto at = text.find("\"counter\":1");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 11, "\"counter\":17");
    write(file(), text);
    // The cached state held 1, so 17 shows that the edit was noticed although it did not come
    // through the module.
    EXPECT_EQ(host::get("counter"), 17);
}

TEST_F(State, TwoProcessesUpdatingConcurrentlyLoseNothing) {
    constexpr int kEach = 200;
    const pid_t pid = mirltest::startProgram(MIRL_TEST_BIN_DIR "/host_state_incrementer",
                                             {std::to_string(kEach)});
    ASSERT_GT(pid, 0);
    // Both processes add 200 at the same time. Each update has to read, change and write as one
    // step, or two of them could start from the same number and the total would fall short of 400.
    for (int i = 0; i < kEach; ++i)
        host::update([](Json& s) { s["counter"] = s.value("counter", 0) + 1; });
    ASSERT_EQ(mirltest::waitExit(pid), 0);
    EXPECT_EQ(host::get("counter"), 2 * kEach);
}

TEST_F(State, MalformedFileReadsFreshAndIsKeptAside) {
    const std::string bad[] = {"garbage", "[1, 2]", "{\"locked\": ", ""};
    // Remembers what each kept file held when it first appeared.
    std::map<fs::path, std::string> keptSoFar;
    for (std::size_t n = 0; n < std::size(bad); ++n) {
        SCOPED_TRACE(bad[n]);
        write(file(), bad[n]);
        testing::internal::CaptureStderr();
        EXPECT_EQ(host::read(), host::freshState());
        // The second read has to give the fresh state again, whether or not the first one was
        // remembered.
        EXPECT_EQ(host::read(), host::freshState());
        std::string told = testing::internal::GetCapturedStderr();
        EXPECT_NE(told.find("state.json"), std::string::npos);
        EXPECT_EQ(contents(file()), bad[n]) << "reading changes nothing";

        testing::internal::CaptureStderr();
        // The change is what moves the bad file aside. Its message is captured and dropped, as the
        // one from reading has been checked above.
        host::set("locked", true);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(host::get("locked"), true);
        // Each bad file gets a name of its own; none replaces an earlier one.
        auto kept = keptAside();
        ASSERT_EQ(kept.size(), n + 1);
        for (const auto& path : kept) {
            // try_emplace leaves a known path alone. In the second round the first file still maps
            // to "garbage", and just the new path gets "[1, 2]", so an overwritten older file
            // would fail the comparison.
            auto at = keptSoFar.try_emplace(path, bad[n]).first;  // new: this round's file
            EXPECT_EQ(contents(path), at->second) << path;
        }
    }
    EXPECT_EQ(keptSoFar.size(), std::size(bad));
}

TEST_F(State, ResetAndMissingLists) {
    host::set("missing.classes", Json::array({"CBBlueLightClient"}));
    Json state = host::read();
    // The list may be named with or without its "missing." prefix.
    EXPECT_TRUE(host::isMissing(state, "classes", "CBBlueLightClient"));
    EXPECT_TRUE(host::isMissing(state, "missing.classes", "CBBlueLightClient"));
    EXPECT_FALSE(host::isMissing(state, "classes", "NSObject"));
    EXPECT_FALSE(host::isMissing(state, "symbols", "CBBlueLightClient"));
    // A list that is a string and not an array counts as naming nothing, even when the text is
    // equal.
    EXPECT_FALSE(host::isMissing(Json::parse(R"({"missing": {"classes": "x"}})"), "classes", "x"));
    host::reset();
    EXPECT_EQ(host::read(), host::freshState());
}

TEST_F(State, UnwritableRootThrowsAndThrowingChangeWritesNothing) {
    host::set("locked", true);
    const std::string before = contents(file());
    // The change has already altered its state when it throws, so the file stays as it was only if
    // nothing is written before the function returns.
    EXPECT_THROW(host::update([](Json& s) {
                     s["locked"] = false;
                     throw std::runtime_error("changed my mind");
                 }),
                 std::runtime_error);
    EXPECT_EQ(contents(file()), before);

    write(root() / "plain-file", "x");
    // Makes a plain file the root, so no state.json can exist or be made below it. Writing throws,
    // while reading falls back to the fresh state, where locked is false again.
    setenv("MIRL_HOST", (root() / "plain-file").c_str(), 1);
    EXPECT_THROW(host::set("locked", true), std::system_error);
    EXPECT_EQ(host::read(), host::freshState());
}

TEST_F(State, NestingIsBoundedBeforeAnythingRecurses) {
    constexpr std::size_t kMax = host::limits::kMaxDepth;
    using mirltest::oddfiles::deepJson;
    // The bound itself is allowed and one level more is not.
    EXPECT_TRUE(host::withinDepth(deepJson(kMax)));
    EXPECT_FALSE(host::withinDepth(deepJson(kMax + 1)));
    // Brackets inside strings do not nest, escaped quotes do not end them.
    EXPECT_TRUE(host::withinDepth("{\"a\": \"" + std::string(2 * kMax, '[') + "\\\"\"}"));

    write(file(), deepJson(kMax));
    EXPECT_EQ(host::read()["a"].size(), 1u) << "the deepest allowed file reads";
    write(file(), deepJson(kMax + 1));
    testing::internal::CaptureStderr();
    EXPECT_EQ(host::read(), host::freshState());
    EXPECT_NE(testing::internal::GetCapturedStderr().find("nests deeper than 512 levels"),
              std::string::npos);
    // Clears the file that is too deep, so the sets below start from a readable state.
    host::reset();

    // Paths and values together stay within the bound, or nothing is written.
    std::string path = "a";
    // Adds kMax - 1 steps to the first one. With a bound of 512 that makes 512 names, and so 512
    // nested objects around the value 1.
    for (std::size_t k = 1; k < kMax; ++k) path += ".a";
    host::set(path, 1);  // kMax objects deep, the state included
    const std::string before = contents(file());
    EXPECT_THROW(host::set(path + ".a", 1), host::PathError);
    EXPECT_THROW(host::get(path + "[0]"), host::PathError);
    // The path alone still fits, but the empty array would be level 513. The value is at fault
    // here and not the path, hence a different exception.
    EXPECT_THROW(host::set(path, Json::array()), std::length_error);
    EXPECT_EQ(contents(file()), before);
}

TEST(StateQuoted, EscapesControlsAndShortensLongInput) {
    EXPECT_EQ(host::quoted("plain"), "\"plain\"");
    EXPECT_EQ(host::quoted("a\nb\r\t\"\\\x01"), "\"a\\nb\\r\\t\\\"\\\\\\x01\"");
    const std::string lon(100000, 'x');
    // Keeps the first 48 bytes and gives the length of the whole input.
    EXPECT_EQ(host::quoted(lon), "\"" + std::string(48, 'x') + "...\" (100000 bytes)");
    // Never cut inside a UTF-8 sequence.
    std::string wide = std::string(47, 'x');
    // Each of these characters takes two bytes, so the input is 47 + 20 = 67 bytes long. A cut at
    // 48 would split the first pair, so the text stops at 47.
    for (int i = 0; i < 10; ++i) wide += "\xC3\xA9";
    EXPECT_EQ(host::quoted(wide), "\"" + std::string(47, 'x') + "...\" (67 bytes)");
}

}  // namespace
