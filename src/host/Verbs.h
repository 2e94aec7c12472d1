#pragma once
// The simulated Mac's events, one function per mirl-host verb. Each changes the state the event
// leaves behind (the lock, the screens, the front application ...) and counts the event under
// "events.<verb>", so a running application that watches the state file can deliver it even when
// nothing else changed (a second press of the hot key, another reconfiguration). Counters only
// grow; a reset machine starts them again from nothing.
//
// The verbs and their counters are named by the event names of platform/Events.h, the list the
// application's watcher reads.
#include <string>

namespace host::verbs {

// Makes the bundle frontmost, adding it to the running applications (without a pid, named after
// the identifier's last component) when no entry with that identifier is running.
// std::invalid_argument for an empty identifier.
void activate(const std::string& bundleIdentifier);
void lock();
void unlock();
void sleepScreens();
void wakeScreens();
// System sleep darkens the screens too (and counts "sleep-screens" when they were lit). A wake
// leaves the screens as they are: wake-screens lights them, as after a dark wake.
void sleep();
void wake();
// "dark" or "light"; std::invalid_argument for anything else.
void appearance(const std::string& value);
void hotKey();
void reconfigure();
// A time-zone, clock or calendar-day change.
void clock();

}  // namespace host::verbs
