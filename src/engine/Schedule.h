#pragma once
// The day's three periods ("day", "evening", "night"), each from a whole start hour, and which
// one is in force at a given local time. Pure: the engine passes its settings and the time.
#include <QDateTime>
#include <QString>

#include "engine/Mode.h"

namespace Schedule {

struct Settings {
    int dayHour = 7;
    int eveningHour = 18;
    int nightHour = 22;
    Mode dayMode = Mode::paper;
    Mode eveningMode = Mode::amber;
    Mode nightMode = Mode::ember;
};

struct Period {
    QString name;
    Mode mode = Mode::paper;
    QDateTime began;
    friend bool operator==(const Period&, const Period&) = default;
};

// Minutes since the start hour was last passed, for a time `minuteOfDay` minutes after local
// midnight: always 0...1439, whatever the hour (no overflow, never negative).
int minutesSince(int minuteOfDay, long long hour);

// The period in force at `at` (local time): the one whose start hour passed most recently, the
// earlier one on a tie; it began at that hour today, or yesterday when the hour is still to come.
Period periodAt(const Settings& settings, const QDateTime& at);

}  // namespace Schedule
