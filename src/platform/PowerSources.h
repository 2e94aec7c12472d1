#pragma once
// IOKit's power sources: which source provides power now, and the notification of any change.
// On this platform the source is the simulated Mac's "power.source" ("AC Power" or "Battery
// Power"); a machine without a "power" section gives no power-source information.
#include <optional>
#include <string>

namespace platform::power {

inline constexpr const char* kBatteryPower = "Battery Power";
inline constexpr const char* kACPower = "AC Power";

// IOPSCopyPowerSourcesInfo followed by IOPSGetProvidingPowerSourceType: nullopt when either
// gives nothing.
std::optional<std::string> providingPowerSourceType();

using Callback = void (*)(void* context);
// IOPSNotificationCreateRunLoopSource, added to the main run loop: the callback runs for every
// later power-source notification. False, with nothing registered, when the simulated Mac lacks
// the symbol (no source comes back). Sources are never removed.
bool addNotificationSource(Callback callback, void* context);

// A power-source notification: runs every registered callback on the calling thread. The
// application's state watcher calls it when the simulated Mac's "power" section changes.
void deliverChange();

}  // namespace platform::power
