#include "engine/Schedule.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace Schedule {
namespace {

constexpr std::int64_t kDay = 86400;
constexpr std::int64_t kMinutesPerDay = 1440;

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
    std::time_t lo = static_cast<std::time_t>(wall - std::max(*before, *after));
    std::time_t hi = static_cast<std::time_t>(wall - std::min(*before, *after));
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

TimePoint toTimePoint(std::time_t t) {
    return std::chrono::system_clock::from_time_t(t);
}

}  // namespace

int effectiveHour(std::int64_t hour, int fallback) {
    return hour >= 0 && hour <= 23 ? static_cast<int>(hour) : fallback;
}

std::optional<TimePoint> localTime(TimePoint t, int dayOffset, int hour) {
    if (hour < 0 || hour > 23) return std::nullopt;
    auto parts = localParts(std::chrono::system_clock::to_time_t(t));
    if (!parts) return std::nullopt;
    std::tm day{};
    day.tm_year = parts->tm_year;
    day.tm_mon = parts->tm_mon;
    day.tm_mday = parts->tm_mday + dayOffset;  // timegm carries it into the month and year
    day.tm_hour = hour;
    const std::time_t wall = ::timegm(&day);
    if (wall == static_cast<std::time_t>(-1) && day.tm_year != 69) return std::nullopt;
    auto instant = instantOfWall(static_cast<std::int64_t>(wall));
    if (!instant) return std::nullopt;
    return toTimePoint(*instant);
}

Period periodAt(TimePoint t, const Settings& settings) {
    struct Candidate {
        const char* name;
        int hour;
        Mode mode;
    };
    const std::array<Candidate, 3> candidates{{
        {"day", effectiveHour(settings.dayHour, kDefaultDayHour), settings.dayMode},
        {"evening", effectiveHour(settings.eveningHour, kDefaultEveningHour), settings.eveningMode},
        {"night", effectiveHour(settings.nightHour, kDefaultNightHour), settings.nightMode},
    }};
    auto parts = localParts(std::chrono::system_clock::to_time_t(t));
    const std::int64_t minutes = parts ? parts->tm_hour * 60 + parts->tm_min : 0;
    auto distance = [&](int hour) {
        return ((minutes - hour * 60) % kMinutesPerDay + kMinutesPerDay) % kMinutesPerDay;
    };
    const Candidate* best = &candidates[0];
    for (const Candidate& c : candidates)
        if (distance(c.hour) < distance(best->hour)) best = &c;  // ties keep the earlier one

    const int dayOffset = minutes < best->hour * 60 ? -1 : 0;
    auto began = localTime(t, dayOffset, best->hour);
    if (!began) began = localTime(t, dayOffset, 0);
    if (!began) began = localTime(t, 0, 0);
    return {best->name, best->mode, began.value_or(t)};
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

std::optional<LastPeriod> restored(std::optional<std::string_view> storedName,
                                   std::optional<TimePoint> storedAt, const Period& now) {
    if (!storedName || *storedName != now.name || !storedAt || *storedAt < now.began)
        return std::nullopt;
    return LastPeriod{now.name, now.began};
}

}  // namespace Schedule
