#pragma once
// The day, evening and night schedule as pure decisions: the period in force at a moment, in the
// local time zone the C library holds (platform::timezone::resetSystemTimeZone() after a change),
// and what a schedule run does with it. Nothing here reads the clock or the settings.
//
// Hours outside 0-23 count as absent and take their default (7, 18, 22), so no stored value can
// make the arithmetic overflow or a modulo go negative.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Mode.h"

namespace Schedule {

using TimePoint = std::chrono::system_clock::time_point;

inline constexpr int kDefaultDayHour = 7;
inline constexpr int kDefaultEveningHour = 18;
inline constexpr int kDefaultNightHour = 22;

// The hour to use for a stored or written value: the value when it is a whole hour 0-23, the
// fallback otherwise.
int effectiveHour(std::int64_t hour, int fallback);

struct Settings {
    std::int64_t dayHour = kDefaultDayHour;
    std::int64_t eveningHour = kDefaultEveningHour;
    std::int64_t nightHour = kDefaultNightHour;
    Mode dayMode = Mode::paper;
    Mode eveningMode = Mode::amber;
    Mode nightMode = Mode::ember;
};

struct Period {
    std::string name;  // "day", "evening" or "night"
    Mode mode = Mode::paper;
    TimePoint began;
    friend bool operator==(const Period&, const Period&) = default;
};

// `Engine.period(at:)`: the period in force at t. A start hour skipped by a daylight-saving change
// begins at the first existing time after it; a repeated one at its first occurrence.
Period periodAt(TimePoint t, const Settings& settings);

// The moment h:00:00 on the local calendar day of t, moved by `dayOffset` days (skipped time:
// the next existing moment; repeated time: the first). nullopt when it cannot be formed.
std::optional<TimePoint> localTime(TimePoint t, int dayOffset, int hour);

// The period whose mode the schedule applied last.
struct LastPeriod {
    std::string name;
    TimePoint began;
    friend bool operator==(const LastPeriod&, const LastPeriod&) = default;
};

struct RunInputs {
    bool autoSchedule = false;
    bool enabled = false;
    bool held = false;
    bool stopped = false;
    bool paperLock = false;
    Mode mode = Mode::paper;  // the engine's mode now
    std::optional<LastPeriod> lastPeriod;
};

struct RunOutcome {
    // Set when a new period began: record it as lastPeriod, with "lastPeriod" and "lastPeriodAt".
    std::optional<LastPeriod> record;
    // Set when the engine's mode has to change (with the full reaction of a mode change).
    std::optional<Mode> switchTo;
};

// `Engine.runSchedule()` given the period in force now. A mode picked by hand holds until the
// next period because picking it leaves lastPeriod alone.
RunOutcome run(const RunInputs& in, const Period& now);

// At engine creation: the lastPeriod to restore from the stored "lastPeriod" and "lastPeriodAt",
// given the period in force now; nullopt when the store records an earlier period.
std::optional<LastPeriod> restored(std::optional<std::string_view> storedName,
                                   std::optional<TimePoint> storedAt, const Period& now);

}  // namespace Schedule
