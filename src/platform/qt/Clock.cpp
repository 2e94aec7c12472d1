/*
 * Tells the time from one process-wide optional: while it holds a value, now() and seconds() stay
 * at that moment, otherwise they follow the system clock.
 */
#include "platform/qt/Clock.h"

namespace platform::qt {

std::optional<Clock::TimePoint>& Clock::fixed() {
    static std::optional<TimePoint> t;
    return t;
}

Clock::TimePoint Clock::now() {
    return fixed() ? *fixed() : std::chrono::system_clock::now();
}

double Clock::seconds() {
    return std::chrono::duration<double>(now().time_since_epoch()).count();
}

void Clock::set(TimePoint t) {
    fixed() = t;
}

void Clock::advance(double seconds) {
    // With no time set, this freezes the clock at the present plus the step.
    auto base = now();
    fixed() = base + std::chrono::duration_cast<TimePoint::duration>(
                         std::chrono::duration<double>(seconds));
}

void Clock::reset() {
    fixed().reset();
}

}  // namespace platform::qt
