/*
 * Turns the event counters in the simulated Mac's state into a list of what happened between two
 * readings, and maps event names to system notifications. counters() takes a snapshot, and fired()
 * subtracts an older snapshot from a newer one and sorts the result for delivery. No reading is
 * remembered here, so the caller keeps the previous one.
 */
#include "platform/Events.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "host/State.h"
#include "host/Values.h"

namespace platform::events {
namespace {

// The order in which events that fell between two readings are delivered; others follow.
constexpr std::array<std::string_view, 11> kOrder{kSleep, kScreensSleep, kLock,     kUnlock,
                                                  kWake,  kScreensWake,  kActivate, kAppearance,
                                                  kClock, kReconfigure,  kHotKey};

// A name not in kOrder gets 11, the end position, and so sorts behind the listed ones.
std::size_t rank(const std::string& name) {
    auto it = std::find(kOrder.begin(), kOrder.end(), name);
    return static_cast<std::size_t>(it - kOrder.begin());
}

}  // namespace

std::optional<Notification> notificationOf(std::string_view event) {
    static constexpr std::pair<std::string_view, Notification> kPosts[] = {
        {kLock, {Center::distributed, kScreenIsLockedNotification}},
        {kUnlock, {Center::distributed, kScreenIsUnlockedNotification}},
        {kAppearance, {Center::distributed, kThemeChangedNotification}},
        {kScreensSleep, {Center::workspace, kScreensDidSleepNotification}},
        {kScreensWake, {Center::workspace, kScreensDidWakeNotification}},
        {kSleep, {Center::workspace, kWillSleepNotification}},
        {kWake, {Center::workspace, kDidWakeNotification}},
        {kActivate, {Center::workspace, kDidActivateApplicationNotification}},
        {kClock, {Center::local, kTimeZoneDidChangeNotification}},
    };
    for (const auto& [name, notification] : kPosts)
        if (name == event) return notification;
    return std::nullopt;
}

Counters counters() {
    return counters(*host::view());
}

Counters counters(const host::Json& state) {
    Counters out;
    const host::Json* events = host::values::member(state, "events");
    if (!events || !events->is_object()) return out;
    for (auto it = events->begin(); it != events->end(); ++it) {
        auto n = host::values::integer(&it.value());
        // Zero, negative and non-integer values are left out, which fired() treats the same as a
        // count of 0.
        if (n && *n > 0) out[it.key()] = static_cast<std::uint64_t>(*n);
    }
    return out;
}

std::vector<Occurrence> fired(const Counters& before, const Counters& after) {
    std::vector<Occurrence> out;
    for (const auto& [name, count] : after) {
        auto it = before.find(name);
        const std::uint64_t seen = it == before.end() ? 0 : it->second;
        // The comparison also keeps the unsigned subtraction from wrapping when a counter fell.
        // From 3 to 5 reports 2; from 0 to 100 reports 64.
        if (count > seen) out.push_back({name, std::min(count - seen, kMaxBurst)});
    }
    // Stability matters for unlisted names: they share one rank and keep the alphabetical order of
    // the map.
    std::stable_sort(out.begin(), out.end(), [](const Occurrence& a, const Occurrence& b) {
        return rank(a.name) < rank(b.name);
    });
    return out;
}

}  // namespace platform::events
