/*
 * Answers questions about displays, windows and the login session from the simulated state,
 * turning loosely typed JSON into typed records. Small converters make a number of the wrong kind,
 * fraction or range absent instead of raising an error, and the public functions build on them.
 * Display and session queries read the state anew on each call; the window list alone keeps a
 * parsed copy, shared between threads under a mutex and replaced when the state object changes.
 */
#include "platform/CoreGraphics.h"

#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "host/State.h"
#include "host/Values.h"

// The window list is the state's "windows", the session's lock the state's "locked".

namespace platform::cg {
namespace {

using host::Json;
namespace values = host::values;

struct Display {
    DirectDisplayID id;
    bool online;
    bool builtin;
};

// The state's "displays" with a valid id, in their order.
std::vector<Display> displays() {
    std::vector<Display> out;
    const auto stored = host::get("displays");
    const Json* list = stored ? &*stored : nullptr;
    if (!list || !list->is_array()) return out;
    for (const Json& entry : *list) {
        auto id = values::integer(values::member(entry, "id"));
        // Checked before the narrowing cast: 4294967296 would otherwise wrap to 0, which is
        // mainDisplayID()'s answer for no display.
        if (!id || *id < 0 || *id > 0xFFFFFFFFll) continue;
        out.push_back({static_cast<DirectDisplayID>(*id),
                       values::boolean(values::member(entry, "online")) == true,
                       values::boolean(values::member(entry, "builtin")) == true});
    }
    return out;
}

// A JSON number that is a whole number within [lo, hi]; any other value is absent.
template <typename T>
std::optional<T> whole(const Json* v) {
    auto n = values::number(v);
    if (!n || !std::isfinite(*n) || std::floor(*n) != *n) return std::nullopt;
    // The range test must precede the cast, since converting an out-of-range double to an integer
    // is undefined. For uint32_t, 7.0 gives 7, while 7.5, -1 and 4294967296 are absent. The limits
    // of the 32-bit types used here are exact as doubles; the maximum of a 64-bit type would be
    // rounded.
    if (*n < static_cast<double>(std::numeric_limits<T>::min()) ||
        *n > static_cast<double>(std::numeric_limits<T>::max()))
        return std::nullopt;
    return static_cast<T>(*n);
}

std::optional<double> finite(const Json* v) {
    auto n = values::number(v);
    if (!n || !std::isfinite(*n)) return std::nullopt;
    return n;
}

WindowInfo windowFrom(const Json& entry) {
    WindowInfo w;
    w.ownerPID = whole<pid_t>(values::member(entry, "ownerPID"));
    w.number = whole<std::uint32_t>(values::member(entry, "number"));
    w.layer = whole<std::int32_t>(values::member(entry, "layer"));
    w.alpha = finite(values::member(entry, "alpha"));
    if (const Json* b = values::member(entry, "bounds"); b && b->is_object())
        w.bounds =
            WindowBounds{finite(values::member(b, "X")), finite(values::member(b, "Y")),
                         finite(values::member(b, "Width")), finite(values::member(b, "Height"))};
    w.onScreen = values::boolean(values::member(entry, "onScreen")) == true;
    return w;
}

}  // namespace

Error getOnlineDisplayList(std::uint32_t maxDisplays, DirectDisplayID* list, std::uint32_t* count) {
    if (!count) return kIllegalArgument;
    std::uint32_t n = 0;
    for (const Display& d : displays()) {
        if (!d.online) continue;
        if (list) {
            // Three online displays with maxDisplays 2 write two ids and report 2; with a null
            // list maxDisplays is ignored and the count is 3.
            if (n == maxDisplays) break;
            list[n] = d.id;
        }
        ++n;
    }
    *count = n;
    return kSuccess;
}

DirectDisplayID mainDisplayID() {
    for (const Display& d : displays())
        if (d.online) return d.id;
    return 0;
}

// Offline displays are looked at too; an id that is not listed gives false.
bool displayIsBuiltin(DirectDisplayID display) {
    for (const Display& d : displays())
        if (d.id == display) return d.builtin;
    return false;
}

bool displayIsAsleep(DirectDisplayID display) {
    bool online = false;
    for (const Display& d : displays())
        if (d.id == display) online = d.online;
    const auto asleep = host::get("screensAsleep");
    return online && asleep && values::boolean(&*asleep) == true;
}

std::optional<std::vector<WindowInfo>> windowListCopyWindowInfo(
    std::uint32_t option, std::uint32_t /*relativeToWindow*/) {
    // Parsed once per state the simulated Mac holds: the prompt check asks twice a second.
    static std::mutex mutex;
    // Holding the state here keeps it alive, so a later state cannot be allocated at the same
    // address and pass for this one in the pointer comparison below.
    static std::shared_ptr<const Json> parsedState;
    static std::shared_ptr<const std::vector<WindowInfo>> parsed;  // null: no list
    auto state = host::view();
    std::shared_ptr<const std::vector<WindowInfo>> windows;
    {
        std::lock_guard lock(mutex);
        if (parsedState != state) {
            parsedState = state;
            parsed.reset();
            if (const Json* list = values::member(*state, "windows"); list && list->is_array()) {
                auto fresh = std::make_shared<std::vector<WindowInfo>>();
                fresh->reserve(list->size());
                for (const Json& entry : *list) fresh->push_back(windowFrom(entry));
                parsed = std::move(fresh);
            }
        }
        // The published vector is never changed afterwards, so taking a reference under the lock
        // is enough; the copying and filtering below run outside it.
        windows = parsed;
    }
    if (!windows) return std::nullopt;
    std::vector<WindowInfo> all = *windows;
    if (option == kWindowListOptionAll) return all;
    // Option 17 sets both bits, so a window is dropped when it is off screen or its layer is
    // negative. A window without a layer is not taken for a desktop element.
    std::erase_if(all, [option](const WindowInfo& w) {
        return ((option & kWindowListOptionOnScreenOnly) && !w.onScreen) ||
               ((option & kWindowListExcludeDesktopElements) && w.layer && *w.layer < 0);
    });
    return all;
}

std::optional<plist::Dict> sessionCopyCurrentDictionary() {
    const auto state = host::view();
    if (values::boolean(values::member(*state, "noSession")) == true) return std::nullopt;
    plist::Dict session;
    // A missing or null "locked" leaves the key out, which differs from having no session. Other
    // kinds keep their type, so callers must cope with a non-boolean; integers are tried before
    // general numbers so that 1 does not become 1.0. An array or object turns into an empty
    // dictionary, which still shows the key as present.
    if (const Json* locked = values::member(*state, "locked")) {
        if (locked->is_boolean())
            session.emplace(kSessionScreenIsLockedKey, locked->get<bool>());
        else if (auto i = values::integer(locked))
            session.emplace(kSessionScreenIsLockedKey, *i);
        else if (locked->is_number())
            session.emplace(kSessionScreenIsLockedKey, locked->get<double>());
        else if (const std::string* text = values::string(locked))
            session.emplace(kSessionScreenIsLockedKey, *text);
        else if (!locked->is_null())
            session.emplace(kSessionScreenIsLockedKey, plist::Dict{});
    }
    return session;
}

}  // namespace platform::cg
