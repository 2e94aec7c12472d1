/*
 * Keeps window records as JSON on disk and puts the live windows of running applications back
 * where the records say. restore() drives the second part: it splits the records by bundle and
 * process, finds a running application for each group, pairs its standard windows with records
 * through match() and hands each pair to apply(). Records that found no window, or whose write
 * could not complete, go back to the caller. Windows that apply() positions are gathered in one
 * Frames object, which verifyMoves() checks after the last group. restore() never touches the
 * file; loading and saving are separate calls.
 */
#include "system/WindowOriginals.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/Files.h"
#include "platform/Forms.h"
#include "platform/Loader.h"
#include "platform/Workspace.h"
#include "system/Timing.h"

namespace WindowOriginals {
namespace {

namespace ax = platform::ax;
namespace files = platform::files;
using Json = nlohmann::json;

// Looked up on the first call and kept in the static; windowNumber() treats a null result as a
// window without a number.
platform::forms::AXUIElementGetWindow getWindow() {
    static const auto fn = reinterpret_cast<platform::forms::AXUIElementGetWindow>(
        platform::loader::globalSymbol(platform::forms::kAXUIElementGetWindow));
    return fn;
}

// An integer value, also from a real with no fractional part, within [low, high].
std::optional<std::int64_t> integerIn(const Json& v, double low, double high) {
    if (!v.is_number()) return std::nullopt;
    // The checks run on the double, so 3 and 3.0 pass while 3.5 does not. Both bounds are
    // inclusive.
    const double d = v.get<double>();
    if (!std::isfinite(d) || std::trunc(d) != d || d < low || d > high) return std::nullopt;
    // Read again as an integer, because a double cannot hold every whole number above 2^53
    // exactly.
    if (v.is_number_integer()) return v.get<std::int64_t>();
    return static_cast<std::int64_t>(d);
}

// One missing or mistyped required key rejects the whole entry; unknown keys are ignored.
std::optional<Entry> decodeEntry(const Json& object) {
    if (!object.is_object()) return std::nullopt;
    auto get = [&](const char* key) -> const Json* {
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    };
    Entry e;
    const Json *bundle = get("bundle"), *title = get("title"), *index = get("index");
    if (!bundle || !bundle->is_string() || !title || !title->is_string() || !index)
        return std::nullopt;
    e.bundle = bundle->get<std::string>();
    e.title = title->get<std::string>();
    // The bounds sit just inside the signed 64-bit range (about 9.22e18), so the conversion in
    // integerIn() cannot overflow.
    auto i = integerIn(*index, -9.2e18, 9.2e18);
    if (!i) return std::nullopt;
    e.index = *i;
    for (auto [key, out] : {std::pair{"x", &e.x}, {"y", &e.y}, {"w", &e.w}, {"h", &e.h}}) {
        const Json* v = get(key);
        if (!v || !v->is_number()) return std::nullopt;
        *out = v->get<double>();
    }
    for (auto [key, out] : {std::pair{"fullScreen", &e.fullScreen}, {"minimized", &e.minimized}}) {
        const Json* v = get(key);
        if (!v || !v->is_boolean()) return std::nullopt;
        *out = v->get<bool>();
    }
    // Missing and null both leave the pid unset, but a value of the wrong type or out of range
    // rejects the entry.
    if (const Json* pid = get("pid"); pid && !pid->is_null()) {
        auto p = integerIn(*pid, std::numeric_limits<std::int32_t>::min(),
                           std::numeric_limits<std::int32_t>::max());
        if (!p) return std::nullopt;
        e.pid = static_cast<std::int32_t>(*p);
    }
    if (const Json* id = get("windowID"); id && !id->is_null()) {
        auto n = integerIn(*id, 0, std::numeric_limits<std::uint32_t>::max());
        if (!n) return std::nullopt;
        e.windowID = static_cast<std::uint32_t>(*n);
    }
    return e;
}

bool farFrom(const ax::Point& at, const ax::Point& target) {
    return std::fabs(at.x - target.x) > 1 || std::fabs(at.y - target.y) > 1;
}

// The first record with the same bundle and exactly this process and window number.
std::optional<std::size_t> exactMatch(const std::vector<Entry>& entries, const std::string& bundle,
                                      std::int32_t pid, std::optional<std::uint32_t> windowID) {
    // Without this return, a window with no number would compare equal to a record with none,
    // since two empty optionals are equal.
    if (!windowID) return std::nullopt;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].bundle == bundle && entries[i].pid == pid && entries[i].windowID == windowID)
            return i;
    return std::nullopt;
}

}  // namespace

void Frames::add(const ax::Element& window, double x, double y) {
    moved.push_back({window, {x, y}});
}

std::filesystem::path fileURL() {
    return files::applicationSupport() / "Mirl" / "window-originals.json";
}

nlohmann::ordered_json encode(const std::vector<Entry>& entries) {
    auto list = nlohmann::ordered_json::array();
    for (const Entry& e : entries) {
        nlohmann::ordered_json o;
        o["bundle"] = e.bundle;
        o["title"] = e.title;
        o["index"] = e.index;
        o["x"] = e.x;
        o["y"] = e.y;
        o["w"] = e.w;
        o["h"] = e.h;
        o["fullScreen"] = e.fullScreen;
        o["minimized"] = e.minimized;
        if (e.pid) o["pid"] = *e.pid;
        if (e.windowID) o["windowID"] = *e.windowID;
        list.push_back(std::move(o));
    }
    return list;
}

std::optional<std::vector<Entry>> decode(const std::string& text) {
    // With exceptions off, malformed text gives a discarded value instead of throwing.
    Json parsed = Json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded() || !parsed.is_array()) return std::nullopt;
    std::vector<Entry> entries;
    for (const Json& object : parsed) {
        auto entry = decodeEntry(object);
        // One bad entry fails the whole list, so a partly read list is never returned.
        if (!entry) return std::nullopt;
        entries.push_back(std::move(*entry));
    }
    return entries;
}

std::vector<Entry> load() {
    auto text = files::read(fileURL());
    if (!text) return {};
    return decode(*text).value_or(std::vector<Entry>{});
}

void save(const std::vector<Entry>& entries) {
    // An empty list is stored as no file at all, which load() reads back as an empty list.
    if (entries.empty()) return clear();
    files::createDirectories(fileURL().parent_path());
    // Non-finite numbers have no JSON form: nlohmann would write null, which reads back as
    // nothing, so such a list is not written.
    for (const Entry& e : entries)
        for (double v : {e.x, e.y, e.w, e.h})
            if (!std::isfinite(v)) return;
    files::writeAtomically(fileURL(), encode(entries).dump());
}

void clear() {
    files::remove(fileURL());
}

void reset() {
    clear();
}

std::optional<std::uint32_t> windowNumber(const ax::Element& window) {
    auto fn = getWindow();
    if (!fn) return std::nullopt;
    std::uint32_t number = 0;
    // Zero counts as no number, even when the call reports success.
    if (fn(&window, &number) != 0 || number == 0) return std::nullopt;
    return number;
}

bool isCandidate(const Entry& entry, const std::string& bundle, std::int32_t pid,
                 std::optional<std::uint32_t> windowID) {
    if (entry.bundle != bundle) return false;
    // A record is ruled out only when both sides have a number and the process is the same;
    // match() has tried equal numbers by then, so these differ. A record of pid 500, window 42 is
    // no candidate for window 43 of pid 500, but is one for window 43 of pid 600, as numbers from
    // another process say nothing here.
    return !(windowID && entry.pid == pid && entry.windowID);
}

// Tries the exact number first, then the first candidate with the same title, then, only with
// allowFirst, the first candidate of any title. The order of entries therefore decides between
// equals.
std::optional<std::size_t> match(const std::vector<Entry>& entries, const std::string& bundle,
                                 std::int32_t pid, std::optional<std::uint32_t> windowID,
                                 const std::string& title, bool allowFirst) {
    if (auto exact = exactMatch(entries, bundle, pid, windowID)) return exact;
    std::optional<std::size_t> first;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!isCandidate(entries[i], bundle, pid, windowID)) continue;
        if (entries[i].title == title) return i;
        if (!first) first = i;
    }
    return allowFirst ? first : std::nullopt;
}

// Answers false only when a write could not complete; any other error counts as applied, so the
// record is not handed back.
bool apply(const Entry& entry, const ax::Element& window, Frames& moved) {
    ax::setMessagingTimeout(window, 0.25f);
    // A full-screen record writes no frame and is not added to moved, so verifyMoves() leaves the
    // window alone.
    if (entry.fullScreen)
        return ax::setAttributeValue(window, ax::kFullScreen, true) != ax::kCannotComplete;
    const ax::Value size = ax::Size{entry.w, entry.h};
    const ax::Value position = ax::Point{entry.x, entry.y};
    // Sized first so the position fits the screen, sized again where the position limited it.
    for (const auto& [attribute, value] :
         {std::pair{ax::kSize, &size}, {ax::kPosition, &position}, {ax::kSize, &size}})
        if (ax::setAttributeValue(window, attribute, *value) == ax::kCannotComplete) return false;
    // Minimized last, once the frame is set; such a window is not checked for drift either.
    if (entry.minimized)
        return ax::setAttributeValue(window, ax::kMinimized, true) != ax::kCannotComplete;
    moved.add(window, entry.x, entry.y);
    return true;
}

// Reads every position once and waits only if something drifted, a single wait for all such
// windows. The second reading spares those that have settled meanwhile; a window whose position
// cannot be read is skipped.
void verifyMoves(const Frames& moved) {
    std::vector<std::pair<ax::Element, ax::Point>> drifted;
    for (const auto& [window, target] : moved.moved) {
        auto at = ax::readPoint(window, ax::kPosition);
        if (at && farFrom(*at, target)) drifted.push_back({window, target});
    }
    if (drifted.empty()) return;
    Timing::sleep(0.35);
    for (const auto& [window, target] : drifted) {
        auto at = ax::readPoint(window, ax::kPosition);
        if (at && farFrom(*at, target)) ax::setAttributeValue(window, ax::kPosition, target);
    }
}

std::map<std::string, std::vector<Entry>> grouped(const std::vector<Entry>& entries) {
    std::map<std::string, std::vector<Entry>> groups;
    for (const Entry& e : entries)
        groups[e.bundle + ":" + std::to_string(e.pid.value_or(0))].push_back(e);
    return groups;
}

void sortedByIndex(std::vector<Entry>& entries) {
    // Stable, so records with the same index keep their input order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.index < b.index; });
}

std::vector<Entry> restore(const std::vector<Entry>& entries,
                           const std::set<std::uint32_t>& skipWindows,
                           const std::set<std::int32_t>& strictPids) {
    // Without accessibility permission nothing is tried and every record comes back unchanged.
    if (!ax::isProcessTrusted() || entries.empty()) return entries;
    std::vector<Entry> leftovers;
    Frames moved;
    for (auto& [key, group] : grouped(entries)) {
        const std::string& bundle = group.front().bundle;
        const auto wantedPid = group.front().pid;
        auto running = platform::workspace::runningApplications(bundle);
        if (running.empty()) {
            leftovers.insert(leftovers.end(), group.begin(), group.end());
            continue;
        }
        // The first running instance stands in when the recorded process is gone, for example
        // after the application was relaunched with a new pid.
        auto app = running.front();
        if (wantedPid)
            for (const auto& candidate : running)
                if (candidate.pid == *wantedPid) {
                    app = candidate;
                    break;
                }
        const std::int32_t pid = app.pid;
        const ax::Element element = ax::createApplication(pid);
        ax::setMessagingTimeout(element, 0.25f);
        auto reading = ax::copyAttributeValue(element, ax::kWindows);
        auto* list =
            reading.value ? std::get_if<std::vector<ax::Element>>(&*reading.value) : nullptr;
        // No readable window list: the whole group stays with the caller.
        if (!list) {
            leftovers.insert(leftovers.end(), group.begin(), group.end());
            continue;
        }
        std::vector<ax::Element> windows;
        for (const ax::Element& window : *list)
            if (ax::readString(window, ax::kSubrole) == std::string(ax::kStandardWindow))
                windows.push_back(window);

        // A working copy from which matched records are removed. Sorting by index makes the
        // elimination pass hand out the lowest index first.
        std::vector<Entry> pending = group;
        sortedByIndex(pending);
        // In a strict process a window needs a number and must match by number or title; it never
        // gets a record by elimination.
        const bool strict = strictPids.count(pid) > 0;
        auto take = [&](std::size_t at, const ax::Element& window) {
            Entry record = pending[at];
            // Removed before it is applied, so no second window can take the same record, even
            // when the write fails.
            pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(at));
            if (!apply(record, window, moved)) leftovers.push_back(std::move(record));
        };

        // Windows without a match wait here until all others had their turn. Otherwise an early
        // untitled window could use up a record whose title belongs to a later one.
        std::vector<std::pair<ax::Element, std::optional<std::uint32_t>>> kept;
        for (const ax::Element& window : windows) {
            const auto number = windowNumber(window);
            if (number && skipWindows.count(*number)) continue;
            if (strict && !number) continue;
            const std::string title = ax::readString(window, ax::kTitle).value_or("");
            if (auto at = match(pending, bundle, pid, number, title, false)) {
                take(*at, window);
            } else if (!strict) {
                kept.push_back({window, number});
            }
        }
        // By elimination: a record without a title first, else the first one left.
        for (const auto& [window, number] : kept)
            if (auto at = match(pending, bundle, pid, number, "", true)) take(*at, window);
        leftovers.insert(leftovers.end(), pending.begin(), pending.end());
    }
    // Runs once for all groups, so the wait for drifting windows is not repeated per application.
    verifyMoves(moved);
    return leftovers;
}

}  // namespace WindowOriginals
