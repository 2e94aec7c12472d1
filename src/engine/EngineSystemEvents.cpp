// The system events on the engine: where each notice comes from, and the handler it runs. The
// lock notices are distributed notifications on the session bus; the workspace's, the appearance
// and the clock notices and the display reconfigurations come through the state watcher. Every
// observer lives as long as the engine.
#include <QPointer>
#include <algorithm>

#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/Monitors.h"
#include "engine/RoomMatch.h"
#include "platform/CoreGraphics.h"
#include "platform/Events.h"
#include "platform/TimeZone.h"
#include "platform/qt/DistributedNotifications.h"

namespace ev = platform::events;

platform::qt::StateWatcher& Engine::events() {
    return options_.events ? *options_.events : platform::qt::StateWatcher::shared();
}

void Engine::observeSystemEvents() {
    platform::qt::distributed::observe(QString::fromLatin1(ev::kScreenIsLockedNotification), this,
                                       [this] { setScreenLocked(true); });
    platform::qt::distributed::observe(QString::fromLatin1(ev::kScreenIsUnlockedNotification), this,
                                       [this] { setScreenLocked(false); });
    observe(ev::Center::distributed, ev::kThemeChangedNotification, [this] { themeChanged(); });
    observe(ev::Center::workspace, ev::kScreensDidSleepNotification, [this] { screensDidSleep(); });
    for (const char* name : {ev::kDidWakeNotification, ev::kScreensDidWakeNotification})
        observe(ev::Center::workspace, name,
                [this, name] { handleWake(QString::fromLatin1(name)); });
    connect(&events(), &platform::qt::StateWatcher::displayReconfigured, this,
            [this](std::uint32_t, std::uint32_t flags) { displaysReconfigured(flags); });
    for (const char* name : {ev::kTimeZoneDidChangeNotification, ev::kClockDidChangeNotification,
                             ev::kDayChangedNotification})
        observe(ev::Center::local, name, [this] {
            platform::timezone::resetSystemTimeZone();
            runSchedule();
        });
}

void Engine::observe(ev::Center center, const char* name, std::function<void()> fn) {
    const QString wanted = QString::fromLatin1(name);
    connect(&events(), &platform::qt::StateWatcher::notificationPosted, this,
            [center, wanted, fn = std::move(fn)](ev::Center c, const QString& posted) {
                if (c == center && posted == wanted) fn();
            });
}

// --- The screen lock.

bool Engine::screenIsLocked() {
    return SystemEvents::readScreenLock();
}

void Engine::setScreenLocked(bool locked) {
    if (locked == screenLocked_ || stopped()) return;
    screenLocked_ = locked;
    if (!locked) room_->forgetReadings();
    keys_->update();
    hold_->lockChanged(locked);
}

// --- The appearance: each notice re-applies kAppearanceDelay later, none merged with another.

void Engine::themeChanged() {
    std::erase_if(appearanceApplies_, [](const auto& work) { return !work->pending(); });
    auto work = std::make_unique<platform::qt::DelayedWork>();
    work->schedule(SystemEvents::kAppearanceDelay, [this] { apply(); });
    appearanceApplies_.push_back(std::move(work));
}

int Engine::appearanceAppliesPending() const {
    return static_cast<int>(std::count_if(appearanceApplies_.begin(), appearanceApplies_.end(),
                                          [](const auto& work) { return work->pending(); }));
}

void Engine::fireAppearanceApplies() {
    for (auto& work : appearanceApplies_)
        if (work->pending()) work->fireNow();
}

// --- Sleep and wake.

void Engine::screensDidSleep() {
    sleepGuard_.cancel();
    displayAsleep_ = true;
}

void Engine::handleWake(const QString& notification) {
    if (!SystemEvents::wakeGoesOn(notification.toStdString(), SystemEvents::mainDisplayAsleep()))
        return;
    sleepGuard_.cancel();
    displayAsleep_ = false;
    room_->forgetReadings();
    // A lock that changed meanwhile reaches the hold through setScreenLocked().
    const bool locked = screenIsLocked();
    hold_->woke(locked && screenLocked_);
    if (locked != screenLocked_) setScreenLocked(locked);
    runSchedule();
    tick();
    monitors_->lock();
    apply();
}

// --- Display reconfiguration: only the last of a burst settles, kSettleDelay after it.

void Engine::displaysReconfigured(std::uint32_t flags) {
    if (!SystemEvents::reconfigurationCounts(flags)) return;
    // The system may call from any thread: the settle is the main thread's.
    platform::qt::runOnMain([self = QPointer<Engine>(this)] {
        if (!self) return;
        self->settle_.schedule([self] {
            if (self) self->settleDisplays();
        });
    });
}

void Engine::settleDisplays() {
    tick();
    monitors_->lock();
    if (hold_->active()) return;
    hold_->mirror();
    apply();
}

void Engine::screensAsleep() {
    displayAsleep_ = true;
    sleepGuard_.schedule(SystemEvents::kSleepGuardDelay, [this] {
        if (!platform::cg::displayIsAsleep(platform::cg::mainDisplayID())) displayAsleep_ = false;
    });
}
