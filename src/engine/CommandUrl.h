#pragma once
// Command URLs of the scheme "mirl": "mirl://toggle" flips the paper screen, "mirl://set?..."
// sets settings from its query items. This is the decision only: what a URL asks for after the
// paper lock has had its say, with every value already clamped to its range in the settings
// table (Settings.h). The engine carries it out.
//
// The scheme and host are tested on the raw text, exactly ("MIRL:" and "//Set" are no
// commands); anything malformed (another scheme or host, no query items, a broken percent
// escape, a value that is no finite number, an unknown key or mode name) is ignored.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Mode.h"
#include "rules/LimitsLogic.h"

namespace CommandUrl {

using QueryItem = LimitsLogic::QueryItem;

// Host and query items of a command URL; nullopt when the text is no "mirl" command. Items
// come percent-decoded, in their order; an item without "=" has no value.
struct Parsed {
    std::string host;  // "toggle" or "set"
    std::vector<QueryItem> items;
};
std::optional<Parsed> parse(std::string_view url);

// A query value as a number: the whole text parsed, finite; else nullopt.
std::optional<double> flagValue(const std::optional<std::string>& text);

// The settings the item walk sets, each with the field's new value: clamped numbers, switches
// as 0 or 1 (already inverted for "dither" and "uniformity"), hours as whole numbers.
enum class Key {
    warmth,            // "tint"
    ink,               // "matte", "ink"
    brightness,        // "brightness"
    cotton,            // "cotton"
    grayscale,         // "gray"
    grayLevel,         // "grayLevel"
    colorLevel,        // "colorLevel"
    flickerSafe,       // "pwm"
    noDither,          // "dither", inverted
    flickerOnBattery,  // "pwmBattery"
    noUniformity,      // "uniformity", inverted
    steadyRefresh,     // "refresh"
    matchRoom,         // "room"
    autoSchedule,      // "auto"
    dayHour,           // "day"
    eveningHour,       // "evening"
    nightHour,         // "night"
    inCaptures,        // "capture"
};
struct Change {
    Key key;
    double value;
    friend bool operator==(const Change&, const Change&) = default;
};

struct Plan {
    bool toggle = false;   // flip `enabled`
    bool refused = false;  // run the refusal callback: the lock refused something, not silent
    // First item of each name only; carried out in this order: enabled, mode, dayMode,
    // eveningMode, nightMode, hold, then the changes.
    std::optional<bool> enabled;
    std::optional<Mode> mode, dayMode, eveningMode, nightMode;
    std::optional<bool> hold;
    // Every item in URL order; a name given twice acts twice.
    std::vector<Change> changes;
    bool enforceLock = false;  // a "set" ran: the paper lock's enforcement follows
};
// enabled: the paper screen is on now. lockGrayMin: the paper lock's minimum grey, nullopt when
// no lock is set.
Plan plan(std::string_view url, bool silent, bool enabled, std::optional<double> lockGrayMin);

}  // namespace CommandUrl
