#include "engine/Schedule.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <ctime>

namespace Schedule {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr long long kMinutesPerDay = 1440;

std::optional<std::tm> localParts(std::time_t t) {
    std::tm parts{};
    if (!::localtime_r(&t, &parts)) return std::nullopt;
    return parts;
}

std::optional<std::int64_t> offsetAt(std::time_t t) {
    auto parts = localParts(t);
    if (!parts) return std::nullopt;
    return parts->tm_gmtoff;
}

// Local wall-clock time of an instant, as seconds of a clock that never changes offset.
std::optional<std::int64_t> wallAt(std::time_t t) {
    auto offset = offsetAt(t);
    if (!offset) return std::nullopt;
    return static_cast<std::int64_t>(t) + *offset;
}

// The instant whose local wall-clock time is `wall`: the first of two when the wall time
// repeats, the first existing instant after it when a change skips it.
std::optional<std::time_t> instantOfWall(std::int64_t wall) {
    // Offsets are within a day of UTC, so two days either side see the offsets before and after
    // any change near `wall`.
    auto before = offsetAt(static_cast<std::time_t>(wall - 2 * kDay));
    auto after = offsetAt(static_cast<std::time_t>(wall + 2 * kDay));
    if (!before || !after) return std::nullopt;
    std::optional<std::time_t> found;
    for (std::int64_t offset : {*before, *after}) {
        const auto t = static_cast<std::time_t>(wall - offset);
        if (wallAt(t) == wall && (!found || t < *found)) found = t;
    }
    if (found) return found;
    // Skipped: the change happens between the two candidates; find its first instant.
    auto lo = static_cast<std::time_t>(wall - std::max(*before, *after));
    auto hi = static_cast<std::time_t>(wall - std::min(*before, *after));
    const auto loOffset = offsetAt(lo);
    if (!loOffset || lo >= hi || offsetAt(hi) == loOffset) return std::nullopt;
    while (hi - lo > 1) {
        const std::time_t mid = lo + (hi - lo) / 2;
        if (offsetAt(mid) == loOffset)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

}  // namespace

int effectiveHour(long long hour, int fallback) {
    return ::Settings::hours.contains(hour) ? static_cast<int>(hour) : fallback;
}

int minutesSince(int minuteOfDay, long long hour) {
    const long long startMinute = (hour % 24) * 60;
    return static_cast<int>(((minuteOfDay - startMinute) % kMinutesPerDay + kMinutesPerDay) %
                            kMinutesPerDay);
}

QDateTime localTime(const QDateTime& at, int dayOffset, int hour) {
    if (hour < 0 || hour > 23 || !at.isValid()) return {};
    auto parts = localParts(static_cast<std::time_t>(at.toSecsSinceEpoch()));
    if (!parts) return {};
    std::tm day{};
    day.tm_year = parts->tm_year;
    day.tm_mon = parts->tm_mon;
    day.tm_mday = parts->tm_mday + dayOffset;  // timegm carries it into the month and year
    day.tm_hour = hour;
    const std::time_t wall = ::timegm(&day);
    auto instant = instantOfWall(static_cast<std::int64_t>(wall));
    if (!instant) return {};
    // In UTC: a local-time QDateTime keeps its wall-clock time across a change of zone, and a
    // start that moved with the zone must count as a new period.
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(*instant), Qt::UTC);
}

Period periodAt(const Settings& settings, const QDateTime& at) {
    struct Candidate {
        const char* name;
        int hour;
        Mode mode;
    };
    const std::array<Candidate, 3> candidates{{
        {"day", effectiveHour(settings.dayHour, ::Settings::dayHour.fallback), settings.dayMode},
        {"evening", effectiveHour(settings.eveningHour, ::Settings::eveningHour.fallback),
         settings.eveningMode},
        {"night", effectiveHour(settings.nightHour, ::Settings::nightHour.fallback),
         settings.nightMode},
    }};
    auto parts = localParts(static_cast<std::time_t>(at.toSecsSinceEpoch()));
    const int c = parts ? parts->tm_hour * 60 + parts->tm_min : 0;
    const Candidate* best = &candidates[0];
    for (const Candidate& candidate : candidates)  // ties keep the earlier one
        if (minutesSince(c, candidate.hour) < minutesSince(c, best->hour)) best = &candidate;

    const int dayOffset = c < best->hour * 60 ? -1 : 0;
    QDateTime began = localTime(at, dayOffset, best->hour);
    if (!began.isValid()) began = localTime(at, dayOffset, 0);  // the start of the base day
    if (!began.isValid()) began = localTime(at, 0, 0);
    if (!began.isValid()) began = at;
    return {QString::fromLatin1(best->name), best->mode, began};
}

RunOutcome run(const RunInputs& in, const Period& now) {
    RunOutcome out;
    if (!in.autoSchedule || !in.enabled || in.held || in.stopped) return out;
    if (in.lastPeriod && in.lastPeriod->name == now.name && in.lastPeriod->began == now.began)
        return out;
    out.record = LastPeriod{now.name, now.began};
    const Mode target = in.paperLock && now.mode == Mode::color ? Mode::paper : now.mode;
    if (in.mode != target) out.switchTo = target;
    return out;
}

std::optional<LastPeriod> restored(const std::optional<QString>& storedName,
                                   const std::optional<QDateTime>& storedAt, const Period& now) {
    if (!storedName || *storedName != now.name || !storedAt || *storedAt < now.began)
        return std::nullopt;
    return LastPeriod{now.name, now.began};
}

}  // namespace Schedule
