/*
 * Works out whether the display dims on battery and what a change of power source should set off.
 * systemDimsOnBattery() runs the tool and hands its text to dimsOnBattery(), whose answer is one
 * input of powerDim(). onChange() only fills in a Plan; carrying it out is left to the caller.
 */
#include "engine/BatteryDim.h"

#include <string>
#include <vector>

#include "platform/PowerSources.h"
#include "platform/Task.h"

namespace BatteryDim {
namespace {

// Empty pieces are dropped, and dimsOnBattery() relies on that when it calls back() on a line. The
// parts are views into text and must not outlive it.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

// A line ending in a colon opens a section, and "lessbright" counts only inside the battery one:
// "Battery Power:" followed by " lessbright 0" gives false, while the same line under "AC Power:"
// is passed over.
bool dimsOnBattery(std::string_view pmsetOutput) {
    bool inBattery = false;
    for (std::string_view line : split(pmsetOutput, '\n')) {
        if (line.back() == ':') {
            inBattery = line.starts_with("Battery");
            continue;
        }
        const auto words = split(line, ' ');
        if (inBattery && !words.empty() && words.front() == "lessbright")
            return words.back() != "0";
    }
    return true;
}

bool onBatteryPower() {
    return platform::power::providingPowerSourceType() == platform::power::kBatteryPower;
}

bool isUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot
        // start a character.
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        // Refuses the overlong leads C0 and C1, and a sequence cut off by the end: E2 82 alone
        // needs index 2 in a text of size 2.
        if (extra < 0 || (extra > 0 && c < 0xC2) || i + extra >= text.size()) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += extra + 1;
    }
    return true;
}

bool systemDimsOnBattery() {
    platform::Task tool =
        platform::Task::launch("/usr/bin/pmset", {"-g", "custom"}, platform::Task::Stream::Pipe,
                               platform::Task::Stream::Inherit);
    if (!tool.launched()) return true;
    // Read to the end before waiting, since a tool blocked on a full pipe would never exit.
    std::string output = tool.readOutputToEnd();
    tool.waitUntilExit();
    if (!isUtf8(output)) output.clear();
    return dimsOnBattery(output);
}

double powerDim(bool onBattery, bool systemDims) {
    return onBattery && systemDims ? batteryFactor : 1.0;
}

// A first reading (was empty) counts as a change. Going from mains to battery with the hold ending
// sets changed and switchHold only; if the hold stays active, the look, the status and the delayed
// holds are set instead.
Plan onChange(bool stopped, std::optional<bool> was, bool now, bool wasActive, bool nowActive) {
    Plan plan;
    if (stopped || (was && *was == now)) return plan;
    plan.changed = true;
    if (wasActive != nowActive) {
        plan.switchHold = true;
        plan.delayedHolds = nowActive;
        return plan;
    }
    plan.applyLook = true;
    plan.updateStatus = nowActive;
    plan.delayedHolds = nowActive;
    return plan;
}

}  // namespace BatteryDim
