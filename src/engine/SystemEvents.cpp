/*
 * Small predicates that take the state they judge as arguments, with two thin readers that ask the
 * platform for the live lock and sleep state. Nothing is kept between calls.
 */
#include "engine/SystemEvents.h"

#include "platform/CoreGraphics.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/Events.h"

namespace SystemEvents {

bool screenIsLocked(const std::optional<plist::Dict>& session) {
    // No session dictionary counts as unlocked, as do a missing key and a value that is no number.
    if (!session) return false;
    auto it = session->find(platform::cg::kSessionScreenIsLockedKey);
    if (it == session->end()) return false;
    const plist::Value& v = it->second;
    if (const bool* b = v.asBool()) return *b;
    if (const std::int64_t* i = v.asInteger()) return *i != 0;
    if (const double* r = v.asReal()) return *r != 0;  // NaN reads as true, as a C cast does
    return false;
}

bool readScreenLock() {
    return screenIsLocked(platform::cg::sessionCopyCurrentDictionary());
}

bool mainDisplayAsleep() {
    return platform::cg::displayIsAsleep(platform::cg::mainDisplayID());
}

bool wakeGoesOn(std::string_view notification, bool mainDisplayAsleep) {
    // Holds back one case only: the system's wake notice with the display asleep. Any other name
    // passes whatever the display does.
    return !(notification == platform::events::kDidWakeNotification && mainDisplayAsleep);
}

bool reconfigurationCounts(std::uint32_t flags) {
    return (flags & platform::cg::kDisplayBeginConfigurationFlag) == 0;
}

bool keysActive(bool keysHandled, bool flickerSafeActive, bool screenLocked, bool prompting) {
    return keysHandled && flickerSafeActive && !screenLocked && !prompting;
}

}  // namespace SystemEvents
