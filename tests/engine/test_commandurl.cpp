#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/CommandUrl.h"

namespace {

using CommandUrl::Change;

class CommandUrlTest : public ::testing::Test {
protected:
    // Stands for the plain case: not silent, paper screen on, no lock.
    static CommandUrl::Plan set(const std::string& query) {
        return CommandUrl::plan("mirl://set?" + query, false, true, std::nullopt);
    }
};

TEST_F(CommandUrlTest, ValuesAreClampedAndSwitchesReadAsNumbers) {
    struct Row {
        const char* name;
        std::string query;
        std::vector<Change> changes;
    };
    // Changes keep the order of the query and its repeats, so applying them in turn lets the last
    // one win. Several keys are stored under another name, such as tint as warmth. A number out of
    // range is moved to the nearest limit, but text that isn't wholly a finite number drops its
    // item. Hours lose their fraction and stay within 0 to 23. A switch is on for a value other
    // than 0, so 2 and -1 both give 1.
    const std::vector<Row> rows = {
        {"ink above", "ink=2", {{"ink", 0.8}}},
        {"ink below", "matte=-1", {{"ink", 0}}},
        {"ink not a number", "ink=abc", {}},
        {"infinite ignored", "ink=inf&tint=nan", {}},
        {"whole text only", "tint=0.5x&tint=%200.5", {}},
        {"tint", "tint=1.5", {{"warmth", 1}}},
        {"brightness floor", "brightness=0", {{"brightness", 0.05}}},
        {"cotton", "cotton=0.3", {{"cotton", 0.3}}},
        {"grey levels", "grayLevel=0.1&colorLevel=2", {{"grayLevel", 0.25}, {"colorLevel", 1}}},
        {"hours cut toward zero",
         "day=7.9&night=30&evening=-4",
         {{"dayHour", 7}, {"nightHour", 23}, {"eveningHour", 0}}},
        {"dither inverted", "dither=0&dither=1", {{"noDither", 1}, {"noDither", 0}}},
        {"uniformity inverted", "uniformity=0.0", {{"noUniformity", 1}}},
        {"switches",
         "pwm=2&pwmBattery=0&refresh=1&room=-1&auto=0&capture=1&gray=0",
         {{"flickerSafe", 1},
          {"flickerOnBattery", 0},
          {"steadyRefresh", 1},
          {"matchRoom", 1},
          {"autoSchedule", 0},
          {CommandUrl::inCaptures, 1},
          {"grayscale", 0}}},
        {"later value stays", "tint=0.2&tint=0.7", {{"warmth", 0.2}, {"warmth", 0.7}}},
        {"unknown and valueless keys", "volume=1&ink&Ink=0.5", {}},
        {"percent-decoded", "t%69nt=%30.5", {{"warmth", 0.5}}},
    };
    for (const Row& r : rows) {
        const CommandUrl::Plan p = set(r.query);
        EXPECT_EQ(p.changes, r.changes) << r.name;
        // The lock is enforced even where no item was usable, as with ink=abc: having a query item
        // is enough.
        EXPECT_TRUE(p.enforceLock) << r.name;
    }
}

TEST_F(CommandUrlTest, FirstItemOfEachKeyWins) {
    // These fields hold one value each, so the first item decides, unlike the list of changes
    // where repeats are kept. An unusable value leaves the field empty, which means leave the
    // setting alone.
    auto p = set("enabled=0&enabled=1&mode=amber&mode=red&hold=1&dayMode=ember&nightMode=x");
    EXPECT_EQ(p.enabled, false);
    EXPECT_EQ(p.mode, Mode::amber);
    EXPECT_EQ(p.hold, true);
    EXPECT_EQ(p.dayMode, Mode::ember);
    EXPECT_FALSE(p.nightMode) << "no such mode";
    EXPECT_FALSE(p.eveningMode);
    EXPECT_FALSE(set("mode=Amber").mode) << "mode names match exactly";
    EXPECT_FALSE(set("enabled=yes").enabled);
}

TEST_F(CommandUrlTest, OnlyTheExactSchemeAndHostAreCommands) {
    struct Row {
        const char* url;
        bool command;
    };
    // URL rules treat scheme and host as the same in either case, but here they must match as
    // written. A single slash after the host and a fragment are accepted; a broken percent code or
    // a trailing space rejects the whole address.
    for (const Row& r : std::vector<Row>{{"mirl://set?ink=0.5", true},
                                         {"mirl://set/?ink=0.5", true},
                                         {"mirl://set?ink=0.5#top", true},
                                         {"MIRL://set?ink=0.5", false},
                                         {"Mirl://set?ink=0.5", false},
                                         {"mirl://SET?ink=0.5", false},
                                         {"mirl://Toggle", false},
                                         {"mirl://reset?ink=0.5", false},
                                         {"mirl:set?ink=0.5", false},
                                         {"https://set?ink=0.5", false},
                                         {"mirl://set?ink=%zz", false},
                                         {"mirl://set?ink=0.5 ", false},
                                         {"mirl://toggle", true}})
        EXPECT_EQ(CommandUrl::parse(r.url).has_value(), r.command) << r.url;
}

TEST_F(CommandUrlTest, SetWithoutQueryItemsDoesNothing) {
    // What follows # is not part of the query, so the third address has no items either, and even
    // the lock is left alone.
    for (const char* url : {"mirl://set", "mirl://set?", "mirl://set#ink=1"}) {
        const auto p = CommandUrl::plan(url, false, true, std::nullopt);
        EXPECT_FALSE(p.enforceLock) << url;
        EXPECT_TRUE(p.changes.empty()) << url;
    }
}

TEST_F(CommandUrlTest, ToggleFlipsUnlessTheLockHoldsThePaperScreenOn) {
    struct Row {
        const char* name;
        bool silent, enabled;
        std::optional<double> lock;
        bool toggle, refused;
    };
    // A lock forbids only switching off, so a toggle that turns the screen on still goes through.
    // In the last two rows neither flips; silent decides just whether the refusal is reported.
    for (const Row& r : std::vector<Row>{{"no lock", false, true, std::nullopt, true, false},
                                         {"lock, off: turns on", false, false, 0.5, true, false},
                                         {"lock, on", false, true, 0.5, false, true},
                                         {"lock, on, silent", true, true, 0.5, false, false}}) {
        const auto p = CommandUrl::plan("mirl://toggle", r.silent, r.enabled, r.lock);
        EXPECT_EQ(p.toggle, r.toggle) << r.name;
        EXPECT_EQ(p.refused, r.refused) << r.name;
    }
}

TEST_F(CommandUrlTest, LockBendsTheItemsAndRefusesAloudUnlessSilent) {
    // The lock of 0.5 drops the request to switch off and the change to color, and lifts the grey
    // level from 0.3 to 0.5. The tint is outside its reach and passes as given.
    const std::string url = "mirl://set?enabled=0&mode=color&grayLevel=0.3&tint=0.4";
    for (bool silent : {false, true}) {
        const auto p = CommandUrl::plan(url, silent, true, 0.5);
        EXPECT_EQ(p.refused, !silent);
        EXPECT_FALSE(p.enabled);
        EXPECT_FALSE(p.mode);
        EXPECT_EQ(p.changes, (std::vector<Change>{{"grayLevel", 0.5}, {"warmth", 0.4}}));
        EXPECT_TRUE(p.enforceLock);
    }
    // 0.75 is already above the lock's 0.5, so it isn't bent and there is nothing to refuse.
    const auto allowed = CommandUrl::plan("mirl://set?grayLevel=0.75", false, true, 0.5);
    EXPECT_FALSE(allowed.refused) << "nothing the lock forbids";
}

TEST_F(CommandUrlTest, FlagValueSharesTheLimitsModelsNumberGrammar) {
    // Zero is a value and differs from the empty result that stands for no number, so callers must
    // test for presence, not for truth.
    EXPECT_EQ(CommandUrl::flagValue("0.0"), 0.0);
    EXPECT_EQ(CommandUrl::flagValue("-.5"), -0.5);
    EXPECT_EQ(CommandUrl::flagValue("1e1"), 10.0);
    EXPECT_FALSE(CommandUrl::flagValue(" 1"));
    EXPECT_FALSE(CommandUrl::flagValue("infinity"));
    EXPECT_FALSE(CommandUrl::flagValue(std::nullopt));
}

}  // namespace
