#pragma once
// The day's three periods ("day", "evening", "night"), each from a whole start hour, and what a
// schedule run does with them, as pure decisions: the engine passes its settings and the time.
// Local times are those of the C library's time zone (platform::timezone::resetSystemTimeZone()
// after a change). A start hour skipped by a daylight-saving change begins at the first existing
// time after it; a repeated one at its first occurrence.
//
// Hours outside 0-23 count as absent and take their default (the settings table's: 7, 18, 22),
// so no value can make the arithmetic overflow or a modulo go negative.
#include <QDateTime>
#include <QString>
#include <optional>

#include "engine/Mode.h"
#include "engine/Settings.h"

namespace Schedule {

struct Settings {
    int dayHour = ::Settings::dayHour.fallback;
    int eveningHour = ::Settings::eveningHour.fallback;
    int nightHour = ::Settings::nightHour.fallback;
    Mode dayMode = ::Settings::dayMode.fallback;
    Mode eveningMode = ::Settings::eveningMode.fallback;
    Mode nightMode = ::Settings::nightMode.fallback;
};

struct Period {
    QString name;
    Mode mode = Mode::paper;
    QDateTime began;
    friend bool operator==(const Period&, const Period&) = default;
};

// The hour to use for a value: the value when it is a whole hour 0-23, the fallback otherwise.
int effectiveHour(long long hour, int fallback);

// Minutes since the start hour was last passed, for a time `minuteOfDay` minutes after local
// midnight: always 0...1439, whatever the hour (no overflow, never negative).
int minutesSince(int minuteOfDay, long long hour);

// The period in force at `at` (`Engine::period()`): the one whose start hour passed most
// recently, the earlier one on a tie; it began at that hour today, or yesterday when the hour is
// still to come.
Period periodAt(const Settings& settings, const QDateTime& at);

// The moment hour:00:00 on the local calendar day of `at` moved by `dayOffset` days, by the
// daylight-saving rules above, in UTC (an instant, unmoved by a later change of zone); an
// invalid QDateTime when it cannot be formed.
QDateTime localTime(const QDateTime& at, int dayOffset, int hour);

// The period whose mode the schedule applied last.
struct LastPeriod {
    QString name;
    QDateTime began;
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

// `Engine::runSchedule()` given the period in force now. A mode picked by hand holds until the
// next period because picking it leaves lastPeriod alone.
RunOutcome run(const RunInputs& in, const Period& now);

// At engine creation: the lastPeriod to restore from the stored "lastPeriod" and "lastPeriodAt",
// given the period in force now; nullopt when the store records an earlier period.
std::optional<LastPeriod> restored(const std::optional<QString>& storedName,
                                   const std::optional<QDateTime>& storedAt, const Period& now);

}  // namespace Schedule
