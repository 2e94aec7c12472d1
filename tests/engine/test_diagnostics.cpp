/*
 * Checks the text report about the machine. Most of it works on a snapshot filled by hand, which
 * lines() turns into one string per line and report() joins with line feeds; a further test lets
 * readMachine() fill the snapshot from the host's state instead. Some lines appear only when there
 * is something to tell, so the line numbers used in the checks depend on how many screens, resets
 * and recoveries the snapshot holds. The last test covers the two small formatters for numbers and
 * dates.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Diagnostics.h"
#include "host/State.h"
#include "support/HostFixture.h"

namespace {

class DiagnosticsTest : public mirltest::HostFixture {
protected:
    // A small machine: one built-in screen with a backlight, one external without.
    static Diagnostics::Snapshot machine() {
        // Several values are picked to show how they are printed: the width 2560.7 is cut to 2560,
        // while the light level 212.6 is rounded to 213.
        Diagnostics::Snapshot s;
        s.version = "1.4";
        s.build = "212";
        s.osVersion = "Version 14.2 (Build 23C64)";
        s.model = "Mac14,2";
        s.screens = {{"Built-in Display", 1512, 982, 2, true, 0.8f},
                     {"DELL U2720Q", 2560.7, 1440, 1.5, false, std::nullopt}};
        s.settings.get<Settings::enabled>() = true;
        s.settings.get<Settings::mode>() = Mode::amber;
        s.settings.get<Settings::warmth>() = 0.6;
        // 0.125 lies exactly halfway between two printed values and comes out as 0.12, since the
        // tie goes to the even digit.
        s.settings.get<Settings::ink>() = 0.125;
        s.settings.get<Settings::brightness>() = 0.9;
        s.settings.get<Settings::cotton>() = 0.3;
        s.settings.get<Settings::grayscale>() = true;
        s.settings.get<Settings::grayLevel>() = 0.8;
        s.settings.get<Settings::colorLevel>() = 1;
        s.settings.get<Settings::flickerSafe>() = false;
        s.settings.get<Settings::flickerOnBattery>() = false;
        s.settings.get<Settings::noDither>() = false;
        s.settings.get<Settings::matchRoom>() = false;
        s.ditherNow = false;
        s.backlightStatus = "";
        s.fontSmoothingOff = true;
        s.fontSmoothingSetByMirl = true;
        s.roomSensor = true;
        s.roomLux = 212.6;
        // Times are seconds since 1970 and print in UTC. The second is 3636 seconds after the
        // first, so 10:00:00 becomes 11:00:36. The report lists dithering first, so its order is
        // not the one given here.
        s.resets = {{"uniformity correction", 1, 1798711200}, {"dithering", 3, 1798714836}};
        s.settings.get<Settings::autoSchedule>() = true;
        s.settings.get<Settings::dayHour>() = 7;
        s.settings.get<Settings::eveningHour>() = 18;
        s.settings.get<Settings::nightHour>() = 22;
        s.settings.get<Settings::dayMode>() = Mode::paper;
        s.settings.get<Settings::eveningMode>() = Mode::sunset;
        s.settings.get<Settings::nightMode>() = Mode::red;
        s.lastCrashRecovery = 1798702400;
        s.watchMisses = 2;
        s.guardRunning = true;
        s.conflicts = {"Iris", "f.lux"};
        return s;
    }
};

TEST_F(DiagnosticsTest, ReportLinesForASmallMachine) {
    // The order of the lines is part of the check. The keys line and the DDC counts come from
    // fields the snapshot leaves at their defaults.
    const std::vector<std::string> expected = {
        "Mirl 1.4 (212)",
        "macOS Version 14.2 (Build 23C64)",
        "Model Mac14,2",
        "Display Built-in Display: 1512x982 @2.0x builtin=true backlight=0.80",
        "Display DELL U2720Q: 2560x1440 @1.5x builtin=false backlight=n/a",
        "State enabled=true mode=amber tint=0.60 ink=0.12 brightness=0.90 cotton=0.30 gray=true "
        "grayLevel=0.80 colorLevel=1.00",
        "Brightness keys not handled (Accessibility off)",
        "Flicker pwmLock=false onBatteryToo=false noDither=false ditherNow=off status=",
        "Font smoothing off setByMirl=true",
        "Room light match=false sensor=true following=false lux=213 ratio=n/a",
        "Found dithering back on 3x, last 2026-12-31 11:00:36 +0000",
        "Found uniformity correction back on 1x, last 2026-12-31 10:00:00 +0000",
        "Schedule auto=true day=7/paper evening=18/sunset night=22/red",
        "External DDC monitors 0, locked 0",
        "Last crash recovery 2026-12-31 07:33:20 +0000",
        "Backlight wontHold=false watchHeld=false misses=2",
        "Guard running",
        "Conflicts Iris, f.lux",
    };
    EXPECT_EQ(Diagnostics::lines(machine()), expected);
    const std::string report = Diagnostics::report(machine());
    EXPECT_EQ(report.back(), 'x') << "no line feed at the end";
    // Eighteen lines need 17 separators. The final x is the end of the last conflict's name, so a
    // line feed after it would fail the check above.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 17);
}

TEST_F(DiagnosticsTest, OptionalLinesAndValuesFallBack) {
    // Fields are emptied to separate two cases: a list of screens or resets and a missing recovery
    // lose their lines, while a missing version, light level or dither state keeps its line with a
    // placeholder.
    Diagnostics::Snapshot s = machine();
    s.version.reset();
    s.screens.clear();
    s.resets.clear();
    s.lastCrashRecovery.reset();
    s.conflicts.clear();
    s.ditherNow.reset();
    s.roomLux.reset();
    s.roomRatio = 1.234;
    s.keysHandled = true;
    const auto lines = Diagnostics::lines(s);
    // From 18 lines go two screens, two resets and the crash recovery, which leaves 13. The
    // conflicts line stays and says none.
    ASSERT_EQ(lines.size(), 13u);
    EXPECT_EQ(lines[0], "Mirl ? (212)");
    EXPECT_EQ(lines[3].rfind("State ", 0), 0u) << "the state follows the model";
    EXPECT_EQ(lines[4], "Brightness keys handled by Mirl");
    EXPECT_NE(lines[5].find("ditherNow=n/a"), std::string::npos);
    EXPECT_EQ(lines[7], "Room light match=false sensor=true following=false lux=n/a ratio=1.23");
    EXPECT_EQ(lines[8].rfind("Schedule ", 0), 0u);
    EXPECT_EQ(lines[9], "External DDC monitors 0, locked 0");
    EXPECT_EQ(lines[10].rfind("Backlight ", 0), 0u);
    EXPECT_EQ(lines[12], "Conflicts none");
}

TEST_F(DiagnosticsTest, TheMachinesLinesComeFromTheSystem) {
    // The host's state has to be complete before readMachine() runs, since the snapshot is a copy
    // taken at that moment.
    host::set("displays[0].scale", 2);
    host::update([](host::Json& state) {
        // This screen names no scale and has no readable backlight, so it prints as @1.0x with
        // n/a.
        state["displays"].push_back({{"id", 5},
                                     {"name", "Studio"},
                                     {"builtin", false},
                                     {"online", true},
                                     {"backlightReadable", false},
                                     {"frame", {1440, 0, 2560, 1440}}});
    });
    Diagnostics::Snapshot s;
    Diagnostics::readMachine(s);
    const auto lines = Diagnostics::lines(s);
    EXPECT_EQ(lines[1].rfind("macOS ", 0), 0u);
    // The prefix "macOS " is six characters long, as is "Model ", so a longer line means that a
    // value follows, whatever it is on the machine that runs the test.
    EXPECT_GT(lines[1].size(), 6u) << "the system's version";
    EXPECT_GT(lines[2].size(), 6u) << "the model";
    EXPECT_EQ(lines[3], "Display Built-in Display: 1440x900 @2.0x builtin=true backlight=0.80");
    EXPECT_EQ(lines[4], "Display Studio: 2560x1440 @1.0x builtin=false backlight=n/a");
    // With two screens the flicker line sits at index 7, two further down than in the test without
    // screens.
    EXPECT_NE(lines[7].find("ditherNow=on"), std::string::npos) << lines[7];
    EXPECT_EQ(lines[8], "Font smoothing on setByMirl=false");
}

TEST_F(DiagnosticsTest, FloatingNumbersPrintAsTheirShortestForm) {
    // A whole number keeps one decimal, and further digits appear only where the value needs them,
    // as in 1.25.
    EXPECT_EQ(Diagnostics::floatText(2), "2.0");
    EXPECT_EQ(Diagnostics::floatText(1.5), "1.5");
    EXPECT_EQ(Diagnostics::floatText(1.25), "1.25");
    EXPECT_EQ(Diagnostics::dateText(0), "1970-01-01 00:00:00 +0000");
}

}  // namespace
