// Minute windows, reset periods, the fixed tables and the small decisions of the limits model.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/LimitsLogic.h"

namespace {

using namespace LimitsLogic;
using Minutes = std::optional<std::int64_t>;
// The tests check the pure rules of the limits model mostly through tables of inputs and expected
// results. They cover daily minute windows, reset periods, the fixed application lists, warning
// steps, the paper lock and clock jumps. In the reset rules an absent period means one day and 0
// means never, so the two must not be mixed up. The rules take all they need as arguments,
// including clock readings, so no test waits or depends on the time of day.
constexpr auto none = std::nullopt;

TEST(MinuteWindows, HoldTheirMinutesAndWrapPastMidnight) {
    struct Case {
        // A window holds its first minute but not its last. 1320 to 390 wraps, holding 1320 to
        // 1439 and then 0 to 389. Equal ends hold nothing, not the whole day.
        std::int64_t from, to, minute;
        bool held;
    };
    const Case cases[] = {
        {1320, 390, 1320, true}, {1320, 390, 1439, true},  {1320, 390, 0, true},
        {1320, 390, 389, true},  {1320, 390, 390, false},  {1320, 390, 1319, false},
        {600, 600, 600, false},  {600, 600, 0, false},     {540, 1020, 540, true},
        {540, 1020, 1019, true}, {540, 1020, 1020, false}, {540, 1020, 539, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inWindow(c.from, c.to, c.minute), c.held)
            << c.from << "-" << c.to << " @" << c.minute;
    }
}

TEST(MinuteWindows, CoverageIsMinuteByMinute) {
    EXPECT_TRUE(windowCovers(1320, 390, 1380, 360));
    // The outer window starts at 1380, so minute 1320 of the inner one is already outside.
    EXPECT_FALSE(windowCovers(1380, 360, 1320, 390));
    EXPECT_TRUE(windowCovers(0, 0, 100, 100));  // an empty inner window
    EXPECT_TRUE(windowCovers(500, 501, 100, 100));
    EXPECT_FALSE(windowCovers(0, 0, 0, 1));    // an empty outer window covers nothing
    EXPECT_TRUE(windowCovers(1, 0, 1, 1439));  // all but minute 0 covers 1..1438
    EXPECT_FALSE(windowCovers(1, 0, 0, 1439));
    // The inner window wraps and holds 1439 and 0, and minute 0 is the one the outer window lacks.
    EXPECT_FALSE(windowCovers(1, 0, 1439, 1));
}

TEST(ResetPeriods, EffectivePeriodAndNoShorter) {
    // An absent, negative or too short period becomes one day, 1440 minutes. 0 means never and
    // comes out as no value.
    const std::pair<Minutes, Minutes> effective[] = {
        {none, 1440}, {0, none}, {60, 1440}, {1440, 1440}, {10080, 10080}, {-5, 1440}, {4320, 4320},
    };
    for (const auto& [in, out] : effective) EXPECT_EQ(effectiveReset(in), out) << in.value_or(-1);

    struct Case {
        Minutes proposed, current;
        bool noShorter;
    };
    // Never counts as the largest integer, so the largest period ties with it.
    const Case cases[] = {
        {0, none, true},  {none, 0, false},
        {60, none, true}, {4320, 10080, false},
        {0, 0, true},     {10080, 0, false},
        {none, 60, true}, {std::numeric_limits<std::int64_t>::max(), 0, true},
    };
    // Both sides are made effective before they are compared. 60 against none is 1440 against
    // 1440, so it is not shorter, while none against 0 is a day against never and is.
    for (const Case& c : cases) {
        EXPECT_EQ(resetNoShorter(c.proposed, c.current), c.noShorter)
            << c.proposed.value_or(-1) << " vs " << c.current.value_or(-1);
    }
}

TEST(ResetPeriods, NextResetMovesOnlyLater) {
    const Date date{std::chrono::duration<double>(1'700'000'000.0)};
    const auto later = [&](double minutes) {
        return date + std::chrono::duration<double>(minutes * 60);
    };
    // The date moves by the difference of the effective periods: 4320 minus the default 1440 is
    // 2880 minutes.
    EXPECT_EQ(nextReset(date, none, 4320), later(2880));
    // A shorter period never brings a date that is already set nearer.
    EXPECT_EQ(nextReset(date, 10080, 1440), date);
    EXPECT_EQ(nextReset(date, 60, none), date);
    EXPECT_EQ(nextReset(date, 60, 100), date);          // both a day
    EXPECT_EQ(nextReset(date, 0, 4320), date);          // from never
    EXPECT_EQ(nextReset(date, 1440, 0), std::nullopt);  // to never
    EXPECT_EQ(nextReset(std::nullopt, none, 4320), std::nullopt);
    // A difference too large for whole seconds in 64 bits still gives a date, far ahead.
    const std::optional<Date> far = nextReset(date, none, std::numeric_limits<std::int64_t>::max());
    ASSERT_TRUE(far.has_value());
    EXPECT_GT(*far, later(1e17));
    EXPECT_TRUE(isUnderADay(1439));
    EXPECT_FALSE(isUnderADay(1440));
    EXPECT_TRUE(isUnderADay(-1));
}

TEST(LimitsTables, HoldTheirEntries) {
    // The sizes are pinned, so an entry added or lost by accident fails here. A deliberate change
    // to a table needs its number changed too.
    EXPECT_EQ(alwaysAllowedBundleIDs().size(), 4u);
    EXPECT_EQ(alwaysAllowedNames().size(), 4u);
    EXPECT_EQ(systemToolNames().size(), 15u);
    EXPECT_EQ(systemToolBundleIDs().size(), 17u);
    EXPECT_EQ(otherBrowserBundleIDs().size(), 41u);
    EXPECT_EQ(otherBrowserBundleIDs().count("org.mozilla.firefox.esr"), 1u);
    EXPECT_EQ(otherBrowserBundleIDs().count("com.google.Chrome"), 0u);
    // 0, meaning never, stands at the end of the choices and not in numeric order.
    EXPECT_EQ(resetChoices.back(), 0);
    EXPECT_EQ(unlockDelayChoices.front(), 25);
    EXPECT_EQ(webAppPrefixes.front(), "com.apple.Safari.WebApp");
}

TEST(LimitsDecisions, AlwaysAllowedAndSystemTools) {
    struct Allowed {
        const char* id;
        const char* name;
        std::optional<std::string_view> bundleID;
        bool allowed;
    };
    // A bundle identifier, when there is one, decides over the name: "Finder.app" with another
    // identifier is refused. Without one the exact name counts, but only for a builtin id or a
    // path in the system folder, so a copy in a user's folder is refused. "builtin:settings" is
    // allowed by its id alone.
    const Allowed allowed[] = {
        {"builtin:settings", "Anything.app", "com.example.any", true},
        {"mac:/Applications/X.app", "X.app", "com.apple.finder", true},
        {"mac:/Applications/X.app", "Finder.app", "com.example.other", false},
        {"mac:/System/Library/CoreServices/Finder.app", "Finder.app", std::nullopt, true},
        {"mac:/Users/me/Finder.app", "Finder.app", std::nullopt, false},
        {"builtin:finder", "Finder.app", std::nullopt, true},
        {"builtin:finder", "finder.app", std::nullopt, false},
        {"mac:/Applications/Mirl.app", "Mirl.app", std::nullopt, false},
        {"other", "app.mirl.Home", "app.mirl.Home", true},
    };
    for (const Allowed& c : allowed) {
        EXPECT_EQ(isAlwaysAllowed(c.id, c.name, c.bundleID), c.allowed) << c.id << " " << c.name;
    }
    // Either the name or the bundle identifier is enough, and both are compared with case.
    EXPECT_TRUE(isSystemTool("Terminal.app", std::nullopt));
    EXPECT_TRUE(isSystemTool("Term.app", "com.apple.Terminal"));
    EXPECT_FALSE(isSystemTool("Term.app", std::nullopt));
    EXPECT_FALSE(isSystemTool("Term.app", "com.apple.terminal"));
    EXPECT_TRUE(isSystemTool("WezTerm.app", std::nullopt));
    EXPECT_TRUE(isSystemTool("Ghost.app", "com.mitchellh.ghostty"));
}

TEST(LimitsDecisions, WebApplicationsAndTheirAddress) {
    EXPECT_TRUE(isWebApp("com.google.Chrome.app.abcdef"));
    EXPECT_FALSE(isWebApp("com.google.Chrome"));
    EXPECT_TRUE(isWebApp("com.apple.Safari.WebApp.1234"));
    EXPECT_TRUE(isWebApp("com.apple.Safari.WebAppX"));  // that prefix has no closing dot
    // The match needs the dot after "app", with the web application's own part behind it.
    EXPECT_FALSE(isWebApp("com.brave.Browser.app"));

    using plist::Array;
    using plist::Dict;
    // Text under this key is returned as it stands, without a check that it is an address.
    EXPECT_EQ(webAppURL(Dict{{"CrAppModeShortcutURL", "not an address"}}), "not an address");
    const Dict nested{
        {"b", "https://b.example/"},
        {"a", Array{std::int64_t{5}, "http://a.example/", "https://later.example/"}},
        {"CrAppModeShortcutURL", true},  // not text: searched like any other key
    };
    // Keys are searched in sorted order, so "a" comes before "b" although it is written later.
    // Inside the array the number is skipped and the first web address wins.
    EXPECT_EQ(webAppURL(nested), "http://a.example/");
    // Only lower-case "http" and "https" addresses are found.
    EXPECT_EQ(webAppURL(Dict{{"k", "ftp://x.example"}, {"l", "HTTPS://x.example"}}), std::nullopt);
    EXPECT_EQ(webAppURL(Dict{}), std::nullopt);
    // The search goes down into the first element before it looks at the second, so the deep
    // address wins.
    EXPECT_EQ(findWebURL(plist::Value(Array{Dict{{"z", Array{Dict{{"y", "https://deep.example"}}}}},
                                            "https://second.example"})),
              "https://deep.example");
    EXPECT_EQ(findWebURL(plist::Value(3.5)), std::nullopt);
}

TEST(LimitsDecisions, WarningSteps) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        Minutes last;
        double remaining;
        Minutes step;
    };
    // The result is the smallest step that still holds the remaining amount, and only if it is
    // below the last one given. A first look at 50 gives 60, not 300. After 300, a remainder of
    // 200 still belongs to step 300, so nothing new is due, and after 60 a remainder back at 300
    // does not warn again.
    const Case cases[] = {
        {none, 400, none}, {none, 300, 300}, {300, 200, none}, {300, 60, 60},     {60, 30, none},
        {none, 0, none},   {none, 50, 60},   {none, -1, none}, {none, nan, none}, {60, 300, none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(warningStep(c.last, c.remaining), c.step)
            << c.last.value_or(-1) << " " << c.remaining;
    }
}

TEST(PaperLockRules, ApplyBendsSettingsIntoTheLock) {
    bool enabled = false, grayscale = false;
    double level = 0.3;
    std::string mode = "color";
    // The four settings are changed in place, and the result tells whether any of them had to
    // change.
    EXPECT_TRUE(applyPaperLock(enabled, grayscale, level, mode, 0.5));
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(grayscale);
    EXPECT_EQ(level, 0.5);
    EXPECT_EQ(mode, "paper");

    enabled = grayscale = true;
    // A level this little below the minimum counts as reaching it, so rounding noise is not
    // reported as a change.
    level = 0.49995;
    mode = "amber";
    EXPECT_FALSE(applyPaperLock(enabled, grayscale, level, mode, 0.5));
    EXPECT_EQ(level, 0.49995);
    EXPECT_EQ(mode, "amber");

    mode = "Color";  // only the exact raw value is colour mode
    level = 0.2;
    // The level alone causes the change here, as the mode stays "Color".
    EXPECT_TRUE(applyPaperLock(enabled, grayscale, level, mode, 0.5));
    EXPECT_EQ(mode, "Color");
    EXPECT_EQ(level, 0.5);
}

TEST(PaperLockRules, QueryItemsPassTheLock) {
    const std::vector<QueryItem> in = {
        {"enabled", "0"},
        {"enabled", "false"},
        {"enabled", std::nullopt},
        {"gray", "0.0"},
        {"gray", "-0"},
        {"gray", "1"},
        {"mode", "color"},
        {"mode", "Color"},
        {"grayLevel", "0.25"},
        {"grayLevel", "0.75"},
        {"grayLevel", "abc"},
        {"grayLevel", " 0.1"},
        {"warmth", "0"},
        {"Enabled", "0"},
        {"grayLevel", "-inf"},
        {"grayLevel", std::nullopt},
    };
    // Items that would switch off the lock are dropped: "enabled" with "0", "gray" with either
    // form of zero, and "mode" with "color". A level below the minimum is raised instead, so 0.25
    // becomes "0.500". Values that do not read as a finite number, names in another case and items
    // without a value pass unchanged, and the order is kept.
    const std::vector<QueryItem> out = {
        {"enabled", "false"}, {"enabled", std::nullopt}, {"gray", "1"},
        {"mode", "Color"},    {"grayLevel", "0.500"},    {"grayLevel", "0.75"},
        {"grayLevel", "abc"}, {"grayLevel", " 0.1"},     {"warmth", "0"},
        {"Enabled", "0"},     {"grayLevel", "-inf"},     {"grayLevel", std::nullopt},
    };
    EXPECT_EQ(lockQueryItems(in, 0.5), out);
    // A raised level is written with three decimals, so two thirds becomes "0.667".
    EXPECT_EQ(lockQueryItems({{"grayLevel", "0"}}, 2.0 / 3),
              (std::vector<QueryItem>{{"grayLevel", "0.667"}}));
}

TEST(PaperLockRules, SnapGrayToSteps) {
    // Levels go down to the quarter below, with a tolerance of about 0.001. 0.999 reaches 1.0 but
    // 0.998 falls to 0.75, and the result stays between 0.25 and 1.0.
    const std::pair<double, double> cases[] = {
        {0.7495, 0.75}, {0.74, 0.5},  {0.1, 0.25},   {1.2, 1.0},
        {0.5, 0.5},     {0.999, 1.0}, {0.998, 0.75},
    };
    for (const auto& [level, snapped] : cases)
        EXPECT_EQ(PaperLock::snapGray(true, level), snapped) << level;
    // With the first argument false the level is ignored and the result is full.
    EXPECT_EQ(PaperLock::snapGray(false, 0.3), 1.0);
    EXPECT_EQ(PaperLock::snapGray(true, std::numeric_limits<double>::quiet_NaN()), 0.25);
}

TEST(ClockJumps, DriftWithinABootAndBackJumpsAcrossBoots) {
    struct Case {
        // A reading holds the boot identifier, the wall clock and the uptime, in that order.
        ClockReading then, now;
        double jump;
    };
    // Within one boot the jump is the wall clock's change less the uptime's: 750 less 600 is 150.
    // Drift of up to 90 either way counts as none, so -90 gives 0 and -91 is reported. Across
    // boots the time spent off is unknown, so only a wall clock that went back counts, as 900
    // after 1000 gives -100. Uptime that went back is treated like a new boot, giving -200 where
    // the first rule would give 400.
    const Case cases[] = {
        {{"boot-1", 1000, 50}, {"boot-1", 1750, 650}, 150},
        {{"boot-1", 1000, 50}, {"boot-1", 1680, 650}, 0},
        {{"boot-1", 1000, 50}, {"boot-1", 1000 + 600 - 91, 650}, -91},
        {{"boot-1", 1000, 50}, {"boot-1", 1000 + 600 - 90, 650}, 0},
        {{"boot-1", 1000, 50}, {"boot-2", 900, 10}, -100},
        {{"boot-1", 1000, 50}, {"boot-2", 2000, 10}, 0},
        {{"", 1000, 50}, {"", 5000, 650}, 0},                // no boot identifier: only back jumps
        {{"boot-1", 1000, 650}, {"boot-1", 800, 50}, -200},  // uptime went back
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clockJump(c.then, c.now), c.jump)
            << c.then.bootID << "->" << c.now.bootID << " " << c.now.wall;
    }
}

}  // namespace
