// The mirl-host tool, run as people and scripts run it.
#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/Limits.h"
#include "host/State.h"
#include "platform/Forms.h"
#include "support/HostFixture.h"
#include "support/OddFiles.h"

namespace {

using host::Json;
namespace fs = std::filesystem;

// status stays -1 when no process was started, so a tool that never ran cannot pass for one that
// exited with 0, 1 or 2.
struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened gives an empty string, the same as an empty file, so callers that
// care about the difference must check for the file themselves. Binary mode keeps the bytes exact,
// which the before-and-after comparisons rely on.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class MirlHost : public mirltest::HostFixture {
protected:
    // Runs mirl-host to its end and hands back exit status, standard output and standard error.
    // The two streams go through files, which are read after the wait and then removed, so one
    // run's output cannot turn up in the next.
    ToolRun tool(std::vector<std::string> args) {
        const std::string program = std::string(MIRL_TOOLS_DIR) + "/mirl-host";
        // The capture files sit beside the root and not in it: a root named r1 gets r1.out and
        // r1.err. The tool therefore never finds them among the files of its own state directory.
        const fs::path out = root().parent_path() / (root().filename().string() + ".out");
        const fs::path err = root().parent_path() / (root().filename().string() + ".err");
        ToolRun run;
        const pid_t pid =
            mirltest::startProgram(program, args, {.out = out.string(), .err = err.string()});
        if (pid > 0) run.status = mirltest::waitExit(pid);
        run.out = slurp(out);
        run.err = slurp(err);
        fs::remove(out);
        fs::remove(err);
        return run;
    }
};

TEST_F(MirlHost, ShowOfAFreshRootIsTheFreshState) {
    ToolRun run = tool({"show"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Json::parse(run.out), host::freshState());
    // Showing the state must not create it: the fresh state is printed without a file behind it.
    EXPECT_FALSE(fs::exists(root() / "state.json"));
    ToolRun help = tool({"help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("backlightReadable"), std::string::npos);
    // The two leading spaces and the newline pin the path to a whole help entry, so a longer path
    // that merely starts the same way would not match.
    for (const char* path : {platform::forms::kDisplayServicesPath, platform::forms::kOSDPath})
        EXPECT_NE(help.out.find(std::string("  ") + path + "\n"), std::string::npos) << path;
}

TEST_F(MirlHost, SetThenGet) {
    // The value argument is JSON text, so 0.25 arrives as a number, while a string such as
    // "Battery Power" carries its quotes inside the argument.
    ASSERT_EQ(tool({"set", "nightShift.strength", "0.25"}).status, 0);
    ASSERT_EQ(tool({"set", "power.source", "\"Battery Power\""}).status, 0);
    // host::get runs in the test process and reads what the child has just written, which shows
    // that both work on the same root.
    EXPECT_EQ(host::get("nightShift.strength"), 0.25);
    ToolRun get = tool({"get", "power.source"});
    EXPECT_EQ(get.status, 0);
    EXPECT_EQ(Json::parse(get.out), "Battery Power");

    // --root wins over $MIRL_HOST.
    const fs::path other = root() / "other";
    // The same key now differs between two roots: true under other, still false under the
    // fixture's root.
    ASSERT_EQ(tool({"--root", other.string(), "set", "locked", "true"}).status, 0);
    EXPECT_EQ(host::get("locked"), false);
    EXPECT_EQ(Json::parse(tool({"--root", other.string(), "get", "locked"}).out), true);

    // Status 1 means a well-formed path that leads to nothing; a malformed path such as "a[" ends
    // with 2 instead.
    ToolRun nothing = tool({"get", "nightShift.nothing"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_TRUE(nothing.out.empty());
    EXPECT_FALSE(nothing.err.empty());

    ASSERT_EQ(tool({"reset"}).status, 0);
    EXPECT_EQ(host::read(), host::freshState());
}

TEST_F(MirlHost, BadInputExitsTwoAndChangesNothing) {
    // Writes a state file first, so that there are real bytes to compare. Without one, slurp would
    // give an empty string before and after.
    ASSERT_EQ(tool({"set", "locked", "true"}).status, 0);
    const std::string before = slurp(root() / "state.json");
    const fs::path plainFile = root() / "plain";
    std::ofstream(plainFile) << "x";
    // Each pass adds two characters to the first one, so the loop stops at 100001 characters,
    // which is a path of 50001 steps.
    std::string longPath = "a";
    while (longPath.size() < 100000) longPath += ".a";
    // Each row is a complete argument list. The first is empty and runs the tool with no arguments
    // at all.
    const std::vector<std::string> bad[] = {
        {},
        {"frob"},
        {"--root"},
        {"set", "locked", "yes"},  // a bare word is not JSON
        {"set", "locked", ""},
        {"set", "locked"},
        {"set", "a..b", "1"},
        {"set", "locked.x", "1"},
        {"set", "displays[4].id", "1"},
        {"get", "a["},
        {"get"},
        {"show", "extra"},
        {"--root", plainFile.string(), "show"},
        {"--root", plainFile.string(), "set", "locked", "false"},
        {"--root", (plainFile / "below").string(), "reset"},
        // Odd input: nested too deep on its own or with its path, too many steps, a line break,
        // a value too long to repeat whole.
        {"set", "locked", mirltest::oddfiles::deepJson(50000)},  // an argument holds 128 KiB
        {"set", "a.b", mirltest::oddfiles::deepJson(host::limits::kMaxDepth)},
        {"set", longPath, "1"},
        {"get", longPath},
        {"set", "locked", "yes\nno"},
        {"set", "locked\nsecond line", "[1"},
        {"frob\nsecond line"},
        {"set", "locked", std::string(100000, 'x')},
    };
    for (const auto& args : bad) {
        std::string line;
        for (const auto& a : args) line += a + " ";
        SCOPED_TRACE(line);
        ToolRun run = tool(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(run.out.empty());
        // This has to come before the one-line check. On an empty string find returns npos, and
        // size() - 1 wraps round to that same value, so the next line would pass with no message
        // at all.
        ASSERT_FALSE(run.err.empty());
        // The first newline is also the last character, so the message is exactly one finished
        // line, even where the argument itself holds a line break.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        // Some rows pass about 100000 bytes, so a message that repeated its argument whole would
        // go far over this bound.
        EXPECT_LT(run.err.size(), 1200u) << "shortened";
        EXPECT_EQ(slurp(root() / "state.json"), before);
    }
    // Three rows name the plain file, or a path below it, as the root. It must come through with
    // its single byte.
    EXPECT_EQ(slurp(plainFile), "x");
}

TEST_F(MirlHost, OddStateFilesReadAsFreshAndAreKeptAside) {
    namespace odd = mirltest::oddfiles;
    const fs::path state = root() / "state.json";
    // n counts the odd files placed so far. Since each round's set moves one file aside and
    // earlier ones stay, it is also the number of kept files to expect.
    std::size_t n = 0;
    for (const auto& row : odd::all()) {
        // The table serves other kinds of file too; rows without the kState bit are skipped and
        // not counted.
        if (!(row.odd & odd::kState)) continue;
        SCOPED_TRACE(row.name);
        ++n;
        row.place(state);
        const auto started = std::chrono::steady_clock::now();
        // show comes before set because it has to cope with the odd file while that is still in
        // place: it exits with 0, prints the fresh state and puts its one-line message on standard
        // error.
        ToolRun show = tool({"show"});
        EXPECT_EQ(show.status, 0) << show.err;
        EXPECT_EQ(Json::parse(show.out), host::freshState());
        EXPECT_EQ(show.err.find('\n'), show.err.size() - 1) << "one line: " << show.err;

        // The first change is what moves the odd file aside and puts a readable state in its
        // place, so the get below finds true.
        ToolRun set = tool({"set", "locked", "true"});
        EXPECT_EQ(set.status, 0) << set.err;
        EXPECT_EQ(odd::keptAside(state).size(), n);
        EXPECT_EQ(host::get("locked"), true);
        // The time covers both tool runs and the checks between them, so a row that makes either
        // run crawl fails here.
        const double took =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        EXPECT_LT(took, 10.0);
    }
}

}  // namespace

namespace {

TEST_F(MirlHost, AttachAndDetachChangeTheScreenLayout) {
    ASSERT_EQ(tool({"attach", "7", "Studio"}).status, 0);
    ASSERT_EQ(tool({"detach", "1"}).status, 0);
    const Json displays = host::read()["displays"];
    // The detached display 1 stays in the list as entry 0 and the new display 7 is appended as
    // entry 1. Detaching changes the online flag and removes nothing.
    ASSERT_EQ(displays.size(), 2u);
    EXPECT_EQ(displays[0]["online"], false);
    EXPECT_EQ(displays[0]["backlight"], 0.8);  // a detached display keeps what it had
    EXPECT_EQ(displays[1]["id"], 7);
    EXPECT_EQ(displays[1]["name"], "Studio");
    EXPECT_EQ(displays[1]["online"], true);
    EXPECT_EQ(displays[1]["backlightReadable"], false);

    // The name may be left out. For a display already in the list, attach just turns it online
    // again.
    ASSERT_EQ(tool({"attach", "1"}).status, 0);
    EXPECT_EQ(host::read()["displays"][0]["online"], true);
    EXPECT_EQ(host::read()["displays"].size(), 2u);  // known displays are not added twice

    // Taken after the good requests, so the refused ones below must leave exactly this. Among
    // them, 4294967296 is 2^32, one more than a 32-bit display id can hold.
    const Json before = host::read();
    // An unknown display is refused like every other bad request.
    for (auto args : std::vector<std::vector<std::string>>{{"detach", "9"},
                                                           {"attach"},
                                                           {"attach", "-1"},
                                                           {"attach", "4294967296"},
                                                           {"detach", "1", "x"}})
        EXPECT_EQ(tool(args).status, 2) << args.back();
    EXPECT_EQ(host::read(), before);
}

TEST_F(MirlHost, EventVerbs) {
    // Only the first entry spells out its type. The loop takes the element type from it, and the
    // bare braces after it are converted to that type.
    for (std::vector<std::string> args : {std::vector<std::string>{"activate", "com.apple.Safari"},
                                          {"lock"},
                                          {"unlock"},
                                          {"sleep-screens"},
                                          {"wake-screens"},
                                          {"sleep"},
                                          {"wake"},
                                          {"appearance", "dark"},
                                          {"hotkey"},
                                          {"reconfigure"},
                                          {"clock"}}) {
        ToolRun run = tool(args);
        EXPECT_EQ(run.status, 0) << args[0] << ": " << run.err;
    }
    EXPECT_EQ(host::get("frontmost"), Json("com.apple.Safari"));
    // The verb ran once, so the counter is 1. The later check finds 1 again, which shows that the
    // refused "hotkey twice" was not counted.
    EXPECT_EQ(host::get("events.hotkey"), Json(1));
    EXPECT_EQ(host::get("appearance"), Json("dark"));
    for (std::vector<std::string> bad : {std::vector<std::string>{"activate"},
                                         {"activate", ""},
                                         {"appearance", "blue"},
                                         {"hotkey", "twice"}}) {
        ToolRun run = tool(bad);
        EXPECT_EQ(run.status, 2) << bad[0];
    }
    EXPECT_EQ(host::get("events.hotkey"), Json(1));
    EXPECT_NE(tool({"help"}).out.find("  hotkey "), std::string::npos);
}

// The "tools" settings hold for every tool the help names, whichever code stands in for it.
TEST_F(MirlHost, EveryToolHonoursTheToolsSettings) {
    // Each row is a tool's name followed by its arguments, which is also the form in which
    // tools.runs records a run.
    const std::vector<std::vector<std::string>> runs = {
        {"hdiutil", "detach", "/nowhere"},   {"codesign", "-d", "/nowhere"},
        {"ditto", "/nowhere", "/elsewhere"}, {"xattr", "-p", "n", "/nowhere"},
        {"open", "https://example.com/"},    {"killall", "Dock"},
        {"osascript", "-e", "return 1"},     {"pmset", "-g", "custom"}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run[0]);
        // Builds, for example, "tool pmset -g custom": the verb first, then the row as it stands.
        std::vector<std::string> args = {"tool"};
        args.insert(args.end(), run.begin(), run.end());

        ASSERT_EQ(tool({"reset"}).status, 0);
        // The setting's key ends in the tool's name and its value is the message to print. For
        // killall the tool then writes "killall: broken" and a newline to standard error and exits
        // with 1.
        ASSERT_EQ(tool({"set", "tools.fail." + run[0], "\"" + run[0] + ": broken\""}).status, 0);
        const Json before = host::read();
        ToolRun failed = tool(args);
        EXPECT_EQ(failed.status, 1);
        EXPECT_EQ(failed.err, run[0] + ": broken\n");
        EXPECT_EQ(failed.out, "");
        EXPECT_EQ(host::read(), before) << "a failing tool does nothing";

        // Clears the failure setting from the first part, which would otherwise end the logged
        // runs early.
        ASSERT_EQ(tool({"reset"}).status, 0);
        ASSERT_EQ(tool({"set", "tools.log", "true"}).status, 0);
        tool(args);
        tool(args);
        // Two equal runs give two equal entries: the log keeps duplicates and leaves out the
        // "tool" verb.
        EXPECT_EQ(host::get("tools.runs"), Json::array({Json(run), Json(run)}));

        // tools.hang takes a list of names, so dump() turns the one name into JSON text such as
        // ["pmset"].
        ASSERT_EQ(tool({"set", "tools.hang", Json::array({run[0]}).dump()}).status, 0);
        const pid_t hung = mirltest::startProgram(std::string(MIRL_TOOLS_DIR) + "/mirl-host", args);
        ASSERT_GT(hung, 0);
        // nullopt means the process was still running when the 300 ms were up, which is what a
        // hanging tool should look like.
        EXPECT_EQ(mirltest::waitExit(hung, std::chrono::milliseconds(300)), std::nullopt);
        ::kill(hung, SIGKILL);
        // Waits once more after the kill, so the child is gone before the next row resets the
        // state.
        mirltest::waitExit(hung);
    }
}

}  // namespace
