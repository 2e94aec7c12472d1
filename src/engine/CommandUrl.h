#pragma once
// Command URLs of the scheme "mirl": "mirl://toggle" flips the paper screen, "mirl://set?..."
// sets settings from its query items. This is the decision only: what a URL asks for after the
// paper lock has had its say, with every value already read as the settings table (Settings.h)
// says, from the rows' URL names. The engine carries it out.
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

// A setting the item walk sets, named by its row's `name` in the settings table (the Engine
// property), or `inCaptures` for the item "capture" (the overlay's in-captures switch), with its
// new value read by the row (Settings::Url): a level clamped, an hour whole, a switch 0 or 1
// (already inverted for "dither" and "uniformity").
inline constexpr std::string_view inCaptures = "inCaptures";
struct Change {
    std::string_view name;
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
