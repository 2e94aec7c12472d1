#include "guard/Guard.h"

#include <signal.h>
#include <cstdint>
#include <optional>

#include "platform/PollLoop.h"
#include "platform/Process.h"
#include "platform/ProcessExitSource.h"
#include "platform/SignalSource.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "system/Recovery.h"

namespace Guard {

std::optional<pid_t> parsePid(const char* argument) {
    if (!argument) return std::nullopt;
    const char* p = argument;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '\0') return std::nullopt;
    std::int64_t value = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9') return std::nullopt;
        value = value * 10 + (*p - '0');
        if (value > std::int64_t{INT32_MAX} + 1) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<pid_t>(value);
}

void recoverAfterCrash() {
    platform::Defaults domain = Domain::open();
    FontSmoothing::restore(FontSmoothing::suite());
    Recovery::restoreDither(domain);
    Recovery::restore(domain);
    domain.set(Recovery::lastCrashRecoveryKey, plist::Date::now());
    domain.synchronize();
}

int run(pid_t watched) {
    // Ctrl-C in the application's terminal signals its whole process group; the guard has to
    // outlive the application to put the display back.
    platform::process::moveToOwnProcessGroup();

    auto& loop = platform::PollLoop::current();
    std::optional<int> status;
    bool recovering = false;
    auto finish = [&] {
        status = 0;
        loop.quit();
    };

    // SIGTERM's own action is out of play from here, whatever was inherited: the source keeps it
    // blocked and reads it. A recovery once begun runs to its end (its half second of run loop
    // included) and then exits, so a SIGTERM arriving meanwhile changes nothing.
    platform::SignalSource terminate(SIGTERM, [&] {
        if (!recovering) finish();
    });

    auto recoverOnce = [&] {
        if (recovering || status) return;
        // The application's clean stop terminates the guard before it restores the display
        // itself: a SIGTERM already waiting when the process is gone wins.
        if (terminate.pending()) return finish();
        recovering = true;
        recoverAfterCrash();
        finish();
    };
    platform::ProcessExitSource watchedExit(watched, recoverOnce);

    if (platform::process::parentPid() != watched) recoverOnce();
    if (!status) loop.run();
    return status.value_or(0);
}

}  // namespace Guard
