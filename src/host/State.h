#pragma once
// The simulated Mac's state file (<root>/state.json): every display, framebuffer service, filter,
// Night Shift, application and flag the real operating system would hold. Preferences live apart
// in <root>/Preferences (see platform/Defaults.h).
//
// Every change is a locked read-modify-write with an atomic replace; readers always see the file
// as the last writer left it, whichever process that was. A state file that is not a regular
// file, is larger or nests deeper than host/Limits.h allows, or is not a JSON object reads as
// fresh, and is kept aside at the next change.
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace host {

using Json = nlohmann::json;

// A path names a value in the state: keys joined by '.', array elements as [N], for example
// "filters.grayscaleIntensity", "framebuffers[0].properties.enableDither", "missing.symbols".
struct PathError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The state of a machine that was never touched: one built-in display (id 1, main) with a
// readable backlight at 0.8; one framebuffer service with dithering on; every framework present;
// filters and Night Shift off; unlocked; on mains power; an ambient-light sensor.
Json freshState();

// The whole state (a fresh one when the root has none yet, or its file is unreadable).
Json read();
// The same without a copy: a shared, read-only view of the cached state, for readers that look
// at large lists many times a second (the process and window lists).
std::shared_ptr<const Json> view();
// Locked read-modify-write; `change` edits the state in place. std::length_error, and nothing
// written, when the changed state would nest deeper or take more bytes than host/Limits.h allows.
void update(const std::function<void(Json&)>& change);
// Back to freshState().
void reset();

// nullopt when the path names nothing; PathError when the path is malformed (a path of more
// steps than the state may nest is).
std::optional<Json> get(const std::string& path);
// Creates missing object members on the way; PathError for a malformed path or one that runs
// through a value that is not an object or array, or past an array's end.
void set(const std::string& path, const Json& value);

// Whether the state marks a framework (by path), a symbol, a class or a selector (by name)
// missing: the lists "missing.frameworks", "missing.symbols", "missing.classes",
// "missing.selectors".
bool isMissing(const Json& state, const char* list, const std::string& name);
// The same, on the current state (cheaper than read() for a single check).
bool isMissing(const char* list, const std::string& name);

// Whether JSON text nests arrays and objects no deeper than host::limits::kMaxDepth; a linear
// scan that recurses into nothing. Every reader of the state asks it before parsing, since
// everything that walks a parsed value (printing, copying, comparing) recurses.
bool withinDepth(std::string_view json);

// `text` on one line: line breaks and other control characters written as \n, \r, \t, \xNN.
std::string oneLine(std::string_view text);

// Outside input as a message shows it: in double quotes, with line breaks, other control
// characters, quotes and backslashes escaped, and past 60 bytes shortened to its start and its
// length ("abc..." (120000 bytes)).
std::string quoted(std::string_view text);

}  // namespace host
