#pragma once
// The simulated Mac's momentary events (a lock notice, a wake, a hot-key press, a display
// reconfiguration ...), as counters in its state: one per event name, raised each time the event
// happens. The application's watcher of the state file keeps the counters it saw last and, after
// each change, delivers fired(seen, counters()) as the system's notifications and callbacks.
// Reading never fails: an unreadable counter is 0.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "host/Verbs.h"

namespace platform::events {

// The event names. The lock notices are the distributed notifications "com.apple.screenIsLocked"
// and "com.apple.screenIsUnlocked"; kAppearance is "AppleInterfaceThemeChangedNotification";
// kScreensSleep and kScreensWake are the workspace's screens-did-sleep and -wake notices, kWake
// its did-wake notice (kSleep its will-sleep notice); kClock stands for the time-zone, clock and
// day-change notices; kReconfigure for cg::deliverReconfiguration(); kHotKey for a press of
// Control-Option-Command-Escape; kActivate for the did-activate-application notice.
inline constexpr const char* kActivate = host::verbs::kActivate;
inline constexpr const char* kLock = host::verbs::kLock;
inline constexpr const char* kUnlock = host::verbs::kUnlock;
inline constexpr const char* kScreensSleep = host::verbs::kSleepScreens;
inline constexpr const char* kScreensWake = host::verbs::kWakeScreens;
inline constexpr const char* kSleep = host::verbs::kSleep;
inline constexpr const char* kWake = host::verbs::kWake;
inline constexpr const char* kAppearance = host::verbs::kAppearance;
inline constexpr const char* kHotKey = host::verbs::kHotKey;
inline constexpr const char* kReconfigure = host::verbs::kReconfigure;
inline constexpr const char* kClock = host::verbs::kClock;

using Counters = std::map<std::string, std::uint64_t>;
Counters counters();

struct Occurrence {
    std::string name;
    std::uint64_t times = 0;
    friend bool operator==(const Occurrence&, const Occurrence&) = default;
};

// What happened between two readings: each counter that rose, with how often. A counter that
// fell (a machine reset meanwhile) reports nothing. Events that happened between the same two
// readings come in the order a machine produces them: sleep before the screens sleep, lock
// before unlock, then the others by name.
std::vector<Occurrence> fired(const Counters& before, const Counters& after);

}  // namespace platform::events
