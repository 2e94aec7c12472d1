#include "engine/Schedule.h"

#include <array>

namespace Schedule {

int minutesSince(int minuteOfDay, long long hour) {
    constexpr long long day = 24 * 60;
    const long long startMinute = (hour % 24) * 60;
    const long long d = ((minuteOfDay - startMinute) % day + day) % day;
    return static_cast<int>(d);
}

Period periodAt(const Settings& settings, const QDateTime& at) {
    const QDateTime local = at.toLocalTime();
    const int c = local.time().hour() * 60 + local.time().minute();
    struct Candidate {
        const char* name;
        int hour;
        Mode mode;
    };
    const std::array<Candidate, 3> candidates{
        {{"day", settings.dayHour, settings.dayMode},
         {"evening", settings.eveningHour, settings.eveningMode},
         {"night", settings.nightHour, settings.nightMode}}};
    const Candidate* best = &candidates[0];
    for (const Candidate& candidate : candidates)
        if (minutesSince(c, candidate.hour) < minutesSince(c, best->hour)) best = &candidate;

    const int hour = static_cast<int>(((best->hour % 24) + 24) % 24);
    QDate day = local.date();
    if (c < hour * 60) {
        const QDate before = day.addDays(-1);
        if (before.isValid()) day = before;
    }
    // A start hour skipped by a daylight-saving change resolves to the first time after the gap.
    QDateTime began(day, QTime(hour, 0), Qt::LocalTime);
    if (!began.isValid()) began = day.startOfDay(Qt::LocalTime);
    return {QString::fromLatin1(best->name), best->mode, began};
}

}  // namespace Schedule
