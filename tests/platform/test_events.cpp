// The simulated Mac's event counters, as the application's watcher reads them.
#include "platform/Events.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "host/State.h"
#include "host/Verbs.h"
#include "support/HostFixture.h"

namespace {

namespace events = platform::events;
using events::Occurrence;

class EventsTest : public mirltest::HostFixture {};

TEST_F(EventsTest, FiredReportsRisesInTheOrderAMachineMakesThem) {
    const events::Counters before = events::counters();
    EXPECT_TRUE(before.empty());
    host::verbs::wake();
    host::verbs::hotKey();
    host::verbs::hotKey();
    host::verbs::sleep();
    const events::Counters after = events::counters();
    EXPECT_EQ(events::fired(before, after), (std::vector<Occurrence>{{events::kSleep, 1},
                                                                     {events::kScreensSleep, 1},
                                                                     {events::kWake, 1},
                                                                     {events::kHotKey, 2}}));
    EXPECT_TRUE(events::fired(after, after).empty());
    host::reset();
    EXPECT_TRUE(events::fired(after, events::counters()).empty()) << "counters that fell";
    host::set("events.hotkey", INT64_MAX);
    EXPECT_EQ(events::fired({}, events::counters()),
              (std::vector<Occurrence>{{events::kHotKey, events::kMaxBurst}}));
}

TEST_F(EventsTest, NamesAreTheVerbsCounters) {
    namespace verbs = host::verbs;
    const std::pair<const char*, std::function<void()>> verbsByName[] = {
        {events::kActivate, [] { verbs::activate("com.example.Front"); }},
        {events::kLock, verbs::lock},
        {events::kUnlock, verbs::unlock},
        {events::kScreensSleep, verbs::sleepScreens},
        {events::kScreensWake, verbs::wakeScreens},
        {events::kSleep, verbs::sleep},
        {events::kWake, verbs::wake},
        {events::kAppearance, [] { verbs::appearance("dark"); }},
        {events::kHotKey, verbs::hotKey},
        {events::kReconfigure, verbs::reconfigure},
        {events::kClock, verbs::clock}};
    for (const auto& [name, verb] : verbsByName) {
        events::Counters counters = events::counters();
        const std::uint64_t before = counters[name];
        verb();
        counters = events::counters();
        EXPECT_EQ(counters[name], before + 1) << name;
    }
}

TEST_F(EventsTest, EachNotifyingEventHasItsSystemName) {
    EXPECT_STREQ(events::notificationOf(events::kLock)->name, "com.apple.screenIsLocked");
    EXPECT_EQ(events::notificationOf(events::kLock)->center, events::Center::distributed);
    EXPECT_STREQ(events::notificationOf(events::kWake)->name, "NSWorkspaceDidWakeNotification");
    EXPECT_STREQ(events::notificationOf(events::kAppearance)->name,
                 "AppleInterfaceThemeChangedNotification");
    EXPECT_FALSE(events::notificationOf(events::kHotKey));
    EXPECT_FALSE(events::notificationOf(events::kReconfigure));
    EXPECT_FALSE(events::notificationOf("bogus"));
}

}  // namespace
