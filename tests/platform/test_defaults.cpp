// User defaults and CoreFoundation preferences over plist files shared between processes, and
// the unified log they report to.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <ctime>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "host/AtomicFile.h"
#include "host/Root.h"
#include "platform/Bundle.h"
#include "platform/CFPreferences.h"
#include "platform/Defaults.h"
#include "platform/PlistFile.h"
#include "platform/PrefsCases.h"
#include "platform/UnifiedLog.h"
#include "support/HostFixture.h"
#include "support/OddFiles.h"

namespace {

namespace fs = std::filesystem;
using platform::Defaults;
using plist::Value;

const std::string kProbe = MIRL_TEST_BIN_DIR "/prefs_probe";

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spill(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// The files in dir whose names start with prefix and end with suffix.
std::vector<fs::path> filesStartingWith(const fs::path& dir, const std::string& prefix,
                                        const std::string& suffix = "") {
    std::vector<fs::path> out;
    for (auto& e : fs::directory_iterator(dir)) {
        auto name = e.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.size() >= prefix.size() + suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            out.push_back(e.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

class DefaultsTest : public mirltest::HostFixture {
protected:
    void TearDown() override {
        platform::bundle::setMainIdentifierForTesting(std::nullopt);
        HostFixture::TearDown();
    }
    Defaults suite(const std::string& name) {
        auto s = Defaults::suite(name);
        EXPECT_TRUE(s) << name;
        return s.value_or(Defaults::standard());
    }
    fs::path prefs() const { return host::preferencesDir(); }
};

TEST_F(DefaultsTest, EveryKindSurvivesBetweenProcessesUnchanged) {
    // Another process writes, this one reads.
    ASSERT_EQ(mirltest::runProgram(kProbe, {"write-cases", "test.written.there"}), 0);
    auto there = suite("test.written.there");
    for (const auto& c : prefscases::typedValues()) {
        auto v = there.object(c.key);
        ASSERT_TRUE(v) << c.key;
        EXPECT_EQ(*v, c.value) << c.key;
        EXPECT_EQ(v->kind(), c.value.kind()) << c.key;
    }
    // This one writes, another reads.
    auto here = suite("test.written.here");
    for (const auto& c : prefscases::typedValues()) here.set(c.key, c.value);
    EXPECT_EQ(mirltest::runProgram(kProbe, {"check-cases", "test.written.here"}), 0);
}

TEST_F(DefaultsTest, AValueSetJustBeforeASigkillIsKept) {
    for (int value : {1, 2, 3}) {
        EXPECT_EQ(
            mirltest::runProgram(kProbe, {"set-and-die", "test.kill", "k", std::to_string(value)}),
            128 + SIGKILL);
        EXPECT_EQ(suite("test.kill").object("k"), Value(value));
    }
    EXPECT_TRUE(filesStartingWith(prefs(), "test.kill.plist.tmp").empty());
}

TEST_F(DefaultsTest, ConcurrentReadModifyWritesLoseNothing) {
    std::thread a([] { mirltest::runProgram(kProbe, {"increment", "test.race", "a", "500"}); });
    std::thread b([] { mirltest::runProgram(kProbe, {"increment", "test.race", "b", "500"}); });
    a.join();
    b.join();
    auto d = suite("test.race").dictionaryRepresentation();
    EXPECT_EQ(d["a"], Value(500));
    EXPECT_EQ(d["b"], Value(500));
    EXPECT_EQ(d["shared"], Value(1000));
}

TEST_F(DefaultsTest, AMalformedFileReadsEmptyAndIsKeptAsideOnTheNextWrite) {
    const std::string valid = plist::toBinary(Value(plist::Dict{{"old", 1}, {"more", "text"}}));
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"truncated binary", valid.substr(0, valid.size() / 2)},
        {"truncated xml", plist::toXml(Value(plist::Dict{{"old", 1}})).substr(0, 150)},
        {"garbage", "\x01\x02 not a plist"},
        {"empty file", ""},
        {"array root", plist::toBinary(Value(plist::Array{1, 2}))},
        {"xml that is not utf-8", mirltest::oddfiles::notUtf8XmlPlist()},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string domain = "test.broken" + std::to_string(n++);
        const fs::path file = prefs() / (domain + ".plist");
        spill(file, row.bytes);
        auto d = suite(domain);
        EXPECT_FALSE(d.object("old"));
        EXPECT_TRUE(d.dictionaryRepresentation().empty());

        d.set("new", 2);
        auto kept = filesStartingWith(prefs(), domain + ".plist.corrupt-");
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(slurp(kept[0]), row.bytes);
        EXPECT_EQ(d.dictionaryRepresentation(), (plist::Dict{{"new", 2}}));

        d.set("newer", 3);  // a sound file is not kept aside again
        EXPECT_EQ(filesStartingWith(prefs(), domain + ".plist.corrupt-").size(), 1u);

        auto entries = platform::unifiedlog::entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.subsystem == "app.mirl.platform" && e.category == "defaults" &&
                   e.message.find(file.string()) != std::string::npos &&
                   e.message.find(kept[0].string()) != std::string::npos;
        }));
    }
}

// What this process wrote outlives its file turning into one no reader takes: it reads back from
// memory, and the next write keeps the file aside and puts the whole domain back with the change.
TEST_F(DefaultsTest, ADomainWhoseFileTurnsUnreadableIsWrittenBackWhole) {
    namespace odd = mirltest::oddfiles;
    const plist::Dict written{{"baseline", plist::Dict{{"nsEnabled", true}}}, {"opened", true}};
    int n = 0;
    for (const auto& row : odd::all()) {
        SCOPED_TRACE(row.name);
        const std::string domain = "test.turned" + std::to_string(n++);
        const fs::path file = prefs() / (domain + ".plist");
        auto d = suite(domain);
        d.update([&](plist::Dict& dict) { dict = written; });
        row.place(file);
        EXPECT_EQ(d.dictionaryRepresentation(), written);

        d.set("enabled", false);
        ASSERT_EQ(odd::keptAside(file).size(), 1u);
        plist::Dict expected = written;
        expected["enabled"] = false;
        EXPECT_EQ(platform::plistfile::decode(slurp(file)), expected) << "not on disk whole";
    }

    // A file that is gone is a domain removed: nothing comes back.
    auto d = suite("test.turned0");
    fs::remove(prefs() / "test.turned0.plist");
    EXPECT_TRUE(d.dictionaryRepresentation().empty());
    d.set("k", 1);
    EXPECT_EQ(d.dictionaryRepresentation(), (plist::Dict{{"k", 1}}));
}

// A change that cannot be put in the file stays this process's own: it reads back, goes in with
// the next write that can be put in place, and its failure is logged once.
TEST_F(DefaultsTest, AChangeTheFileRefusesIsKeptAndGoesInWithALaterWrite) {
    for (const char* in : {".lock", ".tmp"}) {  // no lock to take; no new file to put in place
        SCOPED_TRACE(in);
        const std::string domain = std::string("test.refused") + in;
        const fs::path file = prefs() / (domain + ".plist");
        auto d = suite(domain);
        d.set("gone", 1);
        const fs::path obstacle = file.string() + in;
        const auto block = [&] {
            fs::remove(obstacle);
            fs::create_directory(obstacle);
        };
        block();
        d.set("baseline", 7);
        d.remove("gone");
        d.set("later", 8);
        EXPECT_EQ(d.dictionaryRepresentation(), (plist::Dict{{"baseline", 7}, {"later", 8}}));
        EXPECT_EQ(mirltest::runProgram(kProbe, {"expect", domain, "gone", "1"}), 0);
        EXPECT_NE(mirltest::runProgram(kProbe, {"expect", domain, "baseline", "7"}), 0);
        const auto told = [&] {
            auto entries = platform::unifiedlog::entries();
            return std::count_if(entries.begin(), entries.end(), [&](const auto& e) {
                return e.message.find(file.string()) != std::string::npos &&
                       e.message.find("kept the change in memory") != std::string::npos;
            });
        };
        EXPECT_EQ(told(), 1);

        fs::remove(obstacle);
        d.set("after", 9);
        EXPECT_EQ(platform::plistfile::decode(slurp(file)),
                  (plist::Dict{{"baseline", 7}, {"later", 8}, {"after", 9}}));
        block();
        d.set("after", 10);
        EXPECT_EQ(told(), 2) << "a new failure after a write that went in is told again";
        fs::remove(obstacle);
    }
}

TEST_F(DefaultsTest, KeepingAsideNeverReplacesAnEarlierKeptFile) {
    const fs::path file = prefs() / "test.twice.plist";
    spill(file, "broken");
    // Take the names this second (and the next) would get.
    auto now = static_cast<std::int64_t>(std::time(nullptr));
    std::vector<fs::path> taken;
    for (auto t : {now, now + 1}) {
        taken.push_back(host::atomicfile::keptAsidePath(file, t, getpid(), 1));
        spill(taken.back(), "earlier");
    }
    suite("test.twice").set("k", 1);
    for (const auto& p : taken) EXPECT_EQ(slurp(p), "earlier");
    auto kept = filesStartingWith(prefs(), "test.twice.plist.corrupt-");
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(std::count_if(kept.begin(), kept.end(), [](auto& p) { return slurp(p) == "broken"; }),
              1);
}

TEST_F(DefaultsTest, SuitesAndTheStandardStoreShareADomainAcrossProcesses) {
    for (const char* bad : {"", ".GlobalPreferences", "NSGlobalDomain", "..", "a/b"})
        EXPECT_FALSE(Defaults::suite(bad)) << bad;

    // The application: its own identifier's suite is its standard store.
    platform::bundle::setMainIdentifierForTesting("app.mirl.Screen");
    EXPECT_EQ(Defaults::standard().domain(), "app.mirl.Screen");
    EXPECT_EQ(Defaults::suite("app.mirl.Screen"), Defaults::standard());
    Defaults::standard().set("fromApp", 41);

    // A process with no identifier (the guard) opens the suite and sees the application's write;
    // its own standard store is named after its executable.
    EXPECT_EQ(mirltest::runProgram(kProbe, {"expect", "app.mirl.Screen", "fromApp", "41"}), 0);
    EXPECT_EQ(mirltest::runProgram(kProbe, {"set-standard", "fromProbe", "7"}), 0);
    EXPECT_EQ(suite("prefs_probe").object("fromProbe"), Value(7));
    EXPECT_FALSE(Defaults::standard().object("fromProbe"));

    platform::bundle::setMainIdentifierForTesting(std::nullopt);
    EXPECT_EQ(Defaults::standard().domain(), "platform_tests");

    Defaults::standard().remove("nothing");  // removing what is not there writes nothing
    EXPECT_FALSE(fs::exists(prefs() / "platform_tests.plist"));
}

TEST_F(DefaultsTest, PreferencesKeepCurrentAndAnyHostApart) {
    namespace cf = platform::cfprefs;
    const std::string key = "AppleFontSmoothing";
    cf::setValue(key, Value(0), cf::kAnyApplication, cf::Host::Current);
    cf::setValue(key, Value(2), cf::kAnyApplication, cf::Host::Any);
    cf::setValue(key, Value(1), "test.other.app", cf::Host::Current);
    EXPECT_TRUE(cf::synchronize(cf::kAnyApplication, cf::Host::Current));

    EXPECT_EQ(cf::copyValue(key, cf::kAnyApplication, cf::Host::Current), Value(0));
    EXPECT_EQ(cf::copyValue(key, cf::kAnyApplication, cf::Host::Any), Value(2));
    EXPECT_EQ(cf::copyValue(key, "test.other.app", cf::Host::Current), Value(1));
    EXPECT_FALSE(cf::copyValue(key, "test.other.app", cf::Host::Any));
    EXPECT_TRUE(fs::exists(prefs() / ".GlobalPreferences.plist"));
    EXPECT_EQ(filesStartingWith(prefs() / "ByHost", ".GlobalPreferences.", ".plist").size(), 1u);

    cf::setValue(key, std::nullopt, cf::kAnyApplication, cf::Host::Current);
    EXPECT_FALSE(cf::copyValue(key, cf::kAnyApplication, cf::Host::Current));
    EXPECT_EQ(cf::copyValue(key, cf::kAnyApplication, cf::Host::Any), Value(2));

    // An application's any-host preferences are its defaults domain.
    cf::setValue("shared", Value("yes"), "test.app", cf::Host::Any);
    EXPECT_EQ(suite("test.app").object("shared"), Value("yes"));
}

TEST_F(DefaultsTest, LogLinesFromConcurrentProcessesStayWhole) {
    std::thread a([] { mirltest::runProgram(kProbe, {"log", "300", "left"}); });
    std::thread b([] { mirltest::runProgram(kProbe, {"log", "300", "right"}); });
    a.join();
    b.join();
    {
        std::ofstream out(root() / "log.jsonl", std::ios::app);
        out << "{\"message\": \"cut off\n"
            << "{\"message\": 5}\n";
    }
    platform::unifiedlog::log("test.sub", "cat", "here");
    platform::unifiedlog::plain("plain");

    auto entries = platform::unifiedlog::entries();
    ASSERT_EQ(entries.size(), 602u);
    std::set<std::string> messages;
    for (const auto& e : entries) messages.insert(e.message);
    EXPECT_EQ(messages.size(), 602u);
    EXPECT_TRUE(messages.count("left 299") && messages.count("right 0"));
    const auto& here = entries[600];
    EXPECT_EQ(here.subsystem, "test.sub");
    EXPECT_EQ(here.category, "cat");
    EXPECT_EQ(here.message, "here");
    EXPECT_EQ(here.pid, getpid());
    EXPECT_NEAR(here.unixTime, static_cast<double>(std::time(nullptr)), 5);
    EXPECT_EQ(entries[601].subsystem, "");
    EXPECT_EQ(entries[601].message, "plain");
}

}  // namespace
