/*
 * Builds a plain-text report on the machine and the application. readMachine() fills the parts of
 * a Snapshot that the system can answer, and the caller supplies the rest, such as settings,
 * resets and sensor values. lines() then formats the snapshot in a fixed order without asking the
 * system anything, so equal snapshots give equal text, and report() joins the lines.
 */
#include "engine/Diagnostics.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <string_view>
#include <utility>

#include "platform/Bundle.h"
#include "platform/CoreGraphics.h"
#include "platform/Screens.h"
#include "platform/SystemInfo.h"
#include "rules/NumberText.h"
#include "system/DisplayServices.h"
#include "system/Dither.h"
#include "system/FontSmoothing.h"

namespace Diagnostics {
namespace {

const char* flag(bool value) {
    return value ? "true" : "false";
}

std::string fixed2(double value) {
    return NumberText::fixed(value, 2);
}

// The cast drops the fraction and does not round: 1512.5 prints as 1512.
std::string whole(double value) {
    return NumberText::decimal(static_cast<std::int64_t>(value));
}

// settingsText() visits values of several types in one generic lambda, and these overloads choose
// the format by type: two decimals for a level, the raw name for a mode.
std::string valueText(bool value) {
    return flag(value);
}

std::string valueText(double value) {
    return fixed2(value);
}

std::string valueText(int value) {
    return NumberText::decimal(value);
}

std::string valueText(Mode value) {
    return Modes::raw(value);
}

// The settings the rows put in `line`, in their positions: "a=1 b=2/x".
std::string settingsText(const Settings::Values& values, Settings::Report::Line line) {
    std::vector<std::pair<int, std::string>> items;
    values.each([&](const auto& row, const auto& value) {
        if (row.report.line != line) return;
        const std::string_view label = row.report.label;
        // A joined row carries no label and hangs on to the item before it with a slash, so its
        // position must follow that item's.
        const std::string lead = label == Settings::joined ? "/" : " " + std::string(label) + "=";
        items.emplace_back(row.report.position, lead + valueText(value));
    });
    // The rows are visited in the table's order, so the position decides the place in the line.
    // Positions 2 " b=2", 3 "/x" and 1 " a=1" come out as " a=1 b=2/x", and the leading space is
    // cut off below. With no rows the text stays empty, where the erase does nothing.
    std::sort(items.begin(), items.end());
    std::string text;
    for (const auto& [position, item] : items) text += item;
    return text.erase(0, 1);  // the first item is no join, so it starts with the space
}

}  // namespace

void readMachine(Snapshot& s) {
    const auto info = platform::bundle::infoDictionary();
    // A missing dictionary, a missing key and a value that is no string all give nullopt, which
    // lines() prints as "?".
    auto infoString = [&](const char* key) -> std::optional<std::string> {
        if (!info) return std::nullopt;
        auto it = info->find(key);
        if (it == info->end() || !it->second.asString()) return std::nullopt;
        return *it->second.asString();
    };
    s.version = infoString("CFBundleShortVersionString");
    s.build = infoString("CFBundleVersion");
    s.osVersion = platform::systeminfo::operatingSystemVersionString();
    s.model = platform::systeminfo::hardwareModel();
    // Emptied first, so that reading into the same snapshot again does not list the screens twice.
    s.screens.clear();
    for (const platform::screens::Screen& screen : platform::screens::screens()) {
        // A screen without a number is looked up as 0, the CoreGraphics value for no display.
        const auto display = static_cast<std::uint32_t>(screen.number.value_or(0));
        s.screens.push_back({screen.localizedName, screen.frame.width, screen.frame.height,
                             screen.backingScaleFactor, platform::cg::displayIsBuiltin(display),
                             DisplayServices::brightness(display)});
    }
    s.ditherNow = Dither::isEnabled();
    s.fontSmoothingOff = FontSmoothing::isDisabled();
    const auto choice = FontSmoothing::suite().object(FontSmoothing::settingKey);
    // Only a stored value that reads as an exact boolean counts; anything else, or no value,
    // reports false.
    s.fontSmoothingSetByMirl = choice && plist::exactBool(*choice).value_or(false);
}

std::string dateText(double secondsSince1970) {
    // Rounded down and not toward zero, so times before 1970 fall in the right second: -0.5
    // becomes -1, which prints as 1969-12-31 23:59:59.
    const std::time_t t = static_cast<std::time_t>(std::floor(secondsSince1970));
    std::tm tm{};
    // Broken down as UTC, which the fixed "+0000" in the format relies on; local time would make
    // it untrue.
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return text;
}

std::string floatText(double value) {
    // Whole numbers keep one decimal, so a scale of 2 prints as "2.0", where to_chars would give
    // "2". Fractions, huge values and those that are not finite take the shortest text that reads
    // back as the same number.
    if (std::isfinite(value) && value == std::trunc(value) && std::abs(value) < 1e16)
        return NumberText::fixed(value, 1);
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the end comes from the result. The shortest form of
    // a double fits well within 32 characters, so no error is tested for.
    return std::string(text, result.ptr);
}

std::vector<std::string> lines(const Snapshot& s) {
    std::vector<std::string> out;
    out.push_back("Mirl " + s.version.value_or("?") + " (" + s.build.value_or("?") + ")");
    out.push_back("macOS " + s.osVersion);
    out.push_back("Model " + s.model);
    // A built-in screen at half backlight gives, after its name, "1512x982 @2.0x builtin=true
    // backlight=0.50"; a backlight that cannot be read shows as "n/a", not as 0.
    for (const Screen& screen : s.screens)
        out.push_back("Display " + screen.name + ": " + whole(screen.width) + "x" +
                      whole(screen.height) + " @" + floatText(screen.scale) +
                      "x builtin=" + flag(screen.builtin) +
                      " backlight=" + (screen.backlight ? fixed2(*screen.backlight) : "n/a"));
    out.push_back("State " + settingsText(s.settings, Settings::Report::state));
    out.push_back(std::string("Brightness keys ") +
                  (s.keysHandled ? "handled by Mirl" : "not handled (Accessibility off)"));
    // Dithering has three answers: "n/a" means the state is unknown and must not be read as off.
    out.push_back("Flicker " + settingsText(s.settings, Settings::Report::flicker) +
                  " ditherNow=" + (s.ditherNow ? (*s.ditherNow ? "on" : "off") : "n/a") +
                  " status=" + s.backlightStatus);
    out.push_back(std::string("Font smoothing ") + (s.fontSmoothingOff ? "off" : "on") +
                  " setByMirl=" + flag(s.fontSmoothingSetByMirl));
    out.push_back("Room light " + settingsText(s.settings, Settings::Report::room) +
                  " sensor=" + flag(s.roomSensor) + " following=" + flag(s.following) +
                  " lux=" + (s.roomLux ? NumberText::fixed(*s.roomLux, 0) : "n/a") +
                  " ratio=" + (s.roomRatio ? fixed2(*s.roomRatio) : "n/a"));
    // Sorted in a copy, as the snapshot is const. The stable sort keeps entries of the same name
    // in the order they were given.
    std::vector<ResetEntry> resets = s.resets;
    std::stable_sort(resets.begin(), resets.end(),
                     [](const ResetEntry& a, const ResetEntry& b) { return a.name < b.name; });
    for (const ResetEntry& r : resets)
        out.push_back("Found " + r.name + " back on " + NumberText::decimal(r.count) + "x, last " +
                      dateText(r.lastReset));
    out.push_back("Schedule " + settingsText(s.settings, Settings::Report::schedule));
    out.push_back("External DDC monitors " + NumberText::decimal(s.monitors) + ", locked " +
                  NumberText::decimal(s.ddcLocked));
    // This line is left out when there was no recovery, so the number of lines varies and later
    // ones have no fixed index.
    if (s.lastCrashRecovery) out.push_back("Last crash recovery " + dateText(*s.lastCrashRecovery));
    out.push_back("Backlight wontHold=" + std::string(flag(s.backlightWontHold)) + " watchHeld=" +
                  flag(s.watchHeld) + " misses=" + NumberText::decimal(s.watchMisses));
    out.push_back(std::string("Guard ") + (s.guardRunning ? "running" : "not running"));
    std::string conflicts;
    // The separator goes in front of each name but the first, so none trails at the end.
    for (const std::string& name : s.conflicts) conflicts += (conflicts.empty() ? "" : ", ") + name;
    out.push_back("Conflicts " + (conflicts.empty() ? std::string("none") : conflicts));
    return out;
}

std::string report(const Snapshot& s) {
    std::string text;
    // An empty text marks the first line, which works because that line always begins with "Mirl".
    // The report ends without a line break.
    for (const std::string& line : lines(s)) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace Diagnostics
