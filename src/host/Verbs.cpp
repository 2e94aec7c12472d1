/*
 * Turns machine events into edits of the shared state file. Each verb makes its whole change
 * inside one host::update call, so the state it leaves and the counter it raises are written
 * together. Most go through post, which sets at most one key; activate and sleep edit several
 * values and call count themselves. Arguments are checked before the update starts, so a refused
 * one leaves the file alone.
 */
#include "host/Verbs.h"

#include <sys/types.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <stdexcept>

#include "host/State.h"
#include "host/Values.h"
#include "platform/Events.h"

namespace host::verbs {
namespace {

namespace values = host::values;
namespace ev = platform::events;

// A missing or non-integer counter reads as 0, so the first event makes it 1; 7 becomes 8, and -5
// becomes 1.
void count(Json& state, const char* name) {
    Json& events = values::objectAt(state, "events");
    auto previous = values::integer(values::member(events, name)).value_or(0);
    // A hand-edited counter below 1 starts again; one at the top stays there.
    events[name] = previous < 0 ? 1 : previous == INT64_MAX ? previous : previous + 1;
}

// Sets `key` and counts the event in one write, so a watcher never sees one without the other.
void post(const char* name, const char* key = nullptr, Json value = {}) {
    host::update([&](Json& state) {
        if (!state.is_object()) state = Json::object();
        if (key) state[key] = value;
        count(state, name);
    });
}

}  // namespace

void activate(const std::string& bundleIdentifier) {
    if (bundleIdentifier.empty()) throw std::invalid_argument("an empty bundle identifier");
    host::update([&](Json& state) {
        if (!state.is_object()) state = Json::object();
        Json& apps = state["applications"];
        if (!apps.is_array()) apps = Json::array();
        // Listed means reported as running: an entry without a pid, or one whose process lives.
        bool listed = false;
        for (const Json& app : apps) {
            const std::string* id = values::string(values::member(app, "bundleIdentifier"));
            if (!id || *id != bundleIdentifier) continue;
            const Json* pidValue = values::member(app, "pid");
            const auto pid = values::integer(pidValue);
            // Signal 0 only probes: EPERM still means the process exists. The range check keeps 0
            // and negative pids, which address process groups, away from kill. A pid of another
            // JSON kind counts as not running.
            listed = listed || !pidValue ||
                     (pid && *pid > 0 && *pid <= INT32_MAX &&
                      (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno == EPERM));
        }
        if (!listed) {
            // "com.iristech.Iris" gives "Iris"; an identifier without a dot, or ending in one, is
            // used whole.
            auto dot = bundleIdentifier.rfind('.');
            std::string name = dot == std::string::npos || dot + 1 == bundleIdentifier.size()
                                   ? bundleIdentifier
                                   : bundleIdentifier.substr(dot + 1);
            apps.push_back({{"bundleIdentifier", bundleIdentifier}, {"name", name}});
        }
        state["frontmost"] = bundleIdentifier;
        count(state, ev::kActivate);
    });
}

void lock() {
    post(ev::kLock, "locked", true);
}

void unlock() {
    post(ev::kUnlock, "locked", false);
}

void sleepScreens() {
    post(ev::kScreensSleep, "screensAsleep", true);
}

void wakeScreens() {
    post(ev::kScreensWake, "screensAsleep", false);
}

void sleep() {
    host::update([](Json& state) {
        if (!state.is_object()) state = Json::object();
        // Must look before the flag is set below. An absent or non-boolean flag counts as lit.
        if (values::boolean(values::member(state, "screensAsleep")) != true)
            count(state, ev::kScreensSleep);
        state["screensAsleep"] = true;
        state["systemAsleep"] = true;
        count(state, ev::kSleep);
    });
}

void wake() {
    post(ev::kWake, "systemAsleep", false);
}

void appearance(const std::string& value) {
    if (value != "dark" && value != "light")
        throw std::invalid_argument("the appearance is dark or light, not \"" + value + "\"");
    post(ev::kAppearance, "appearance", value);
}

void hotKey() {
    post(ev::kHotKey);
}

void reconfigure() {
    post(ev::kReconfigure);
}

void clock() {
    post(ev::kClock);
}

}  // namespace host::verbs
