#pragma once
// Stored window frames and moving other applications' windows back to them through the
// accessibility interface. The records live in "Mirl/window-originals.json" under Application
// Support; a live standard window is matched to a record by window number where it can, else by
// title, else by elimination, and windows that drift after being placed are set once more.
// File errors never surface (a failed read is an empty list, a failed write changes nothing);
// an accessibility write fails only with -25204. Waits go through Timing (system/Timing.h).
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/Accessibility.h"

namespace WindowOriginals {

struct Entry {
    std::string bundle;
    std::string title;  // "" when the window had none
    std::int64_t index = 0;
    double x = 0, y = 0, w = 0, h = 0;  // top-left origin, y growing downward
    bool fullScreen = false;
    bool minimized = false;
    std::optional<std::int32_t> pid;
    std::optional<std::uint32_t> windowID;
    friend bool operator==(const Entry&, const Entry&) = default;
};

// The windows a restore placed, with where each should now be.
struct Frames {
    std::vector<std::pair<platform::ax::Element, platform::ax::Point>> moved;
    void add(const platform::ax::Element& window, double x, double y);
};

std::filesystem::path fileURL();
std::vector<Entry> load();
void save(const std::vector<Entry>& entries);
void clear();
void reset();

// The JSON form: keys in field order, "pid" and "windowID" left out when absent.
nlohmann::ordered_json encode(const std::vector<Entry>& entries);
// nullopt unless the text is an array of entries with every key but "pid" and "windowID"
// (which may be missing or null) of the right type.
std::optional<std::vector<Entry>> decode(const std::string& text);

// Moves the windows back; answers the records it did not apply.
std::vector<Entry> restore(const std::vector<Entry>& entries,
                           const std::set<std::uint32_t>& skipWindows,
                           const std::set<std::int32_t>& strictPids);
// The record for one live window: its position in `entries`, or none.
std::optional<std::size_t> match(const std::vector<Entry>& entries, const std::string& bundle,
                                 std::int32_t pid, std::optional<std::uint32_t> windowID,
                                 const std::string& title, bool allowFirst);
// The candidate rule: same bundle, and not a record of another window of the same process.
bool isCandidate(const Entry& entry, const std::string& bundle, std::int32_t pid,
                 std::optional<std::uint32_t> windowID);
bool apply(const Entry& entry, const platform::ax::Element& window, Frames& moved);
void verifyMoves(const Frames& moved);
// Group key "bundle:pid" (0 for an absent pid) -> records, each in input order.
std::map<std::string, std::vector<Entry>> grouped(const std::vector<Entry>& entries);
void sortedByIndex(std::vector<Entry>& entries);
std::optional<std::uint32_t> windowNumber(const platform::ax::Element& window);

}  // namespace WindowOriginals
