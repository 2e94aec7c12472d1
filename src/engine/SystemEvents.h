#pragma once
// The system events the engine follows, as pure decisions: the lock state from the login-session
// dictionary, which wake notice goes on, which reconfiguration callbacks count, and the
// brightness keys' active flag.
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/Plist.h"

namespace SystemEvents {

// The names of the notifications are those of platform/Events.h.
inline constexpr double kAppearanceDelay = 0.3;  // seconds from the notice to its re-apply
inline constexpr double kSettleDelay = 1.0;      // seconds from the last reconfiguration
inline constexpr double kSleepGuardDelay = 6.0;  // seconds the sleep guard waits for the display

// `Engine::screenIsLocked()`: true only for a session dictionary that holds, under
// "CGSSessionScreenIsLocked", a number (a boolean included) whose boolean value is true.
bool screenIsLocked(const std::optional<plist::Dict>& session);
// The same for the current login session.
bool readScreenLock();
// Whether the main display sleeps now.
bool mainDisplayAsleep();

// A system-did-wake notice waits for the screens while the main display still sleeps; the
// screens-did-wake notice always goes on.
bool wakeGoesOn(std::string_view notification, bool mainDisplayAsleep);

// Callbacks with the begin-configuration flag are ignored; the rest go to the settle.
bool reconfigurationCounts(std::uint32_t flags);

// The brightness keys are handled only while wanted, held flicker-safe, unlocked and unprompted.
bool keysActive(bool keysHandled, bool flickerSafeActive, bool screenLocked, bool prompting);

}  // namespace SystemEvents
