#pragma once
// MirlGuard: watches the application's process and, when it ends without first terminating
// the guard, puts the display back from the stored baseline and records the recovery.
#include <sys/types.h>

#include <optional>

namespace Guard {

// Exit status for a missing or malformed argument.
inline constexpr int kUsageStatus = 64;

// The process id to watch: an optional "+" or "-", then ASCII digits and nothing else, within
// the signed 32-bit range. Absent for anything else (including a null or empty argument).
std::optional<pid_t> parsePid(const char* argument);

// Watches `watched` until it exits (then recovers) or SIGTERM arrives (then does not); recovers
// at once when `watched` is not this process's parent. Returns the exit status.
int run(pid_t watched);

// Font smoothing, dithering, colour filters and Night Shift back from what the application
// saved, then "lastCrashRecovery".
void recoverAfterCrash();

}  // namespace Guard
