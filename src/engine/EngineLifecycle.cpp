// Starting and stopping the engine, in the order the system work depends on, and the guard.
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/Monitors.h"
#include "engine/PaperLocking.h"
#include "engine/PauseWatch.h"
#include "engine/Power.h"
#include "engine/PromptLift.h"
#include "engine/RoomMatch.h"
#include "engine/SettingsStore.h"
#include "engine/SteadyDisplay.h"
#include "overlay/Theme.h"
#include "platform/Bundle.h"
#include "platform/Events.h"
#include "system/Dither.h"
#include "system/Recovery.h"

namespace {

// How long stop waits for the guard to exit before it restores the display itself, so a slow
// guard can never recover over the restore.
constexpr double kGuardExitWait = 1.0;

}  // namespace

// Brings the engine up step by step. The baseline and the guard come before anything here touches
// the display, and observing system events comes last.
void Engine::start() {
    // The baseline has to be stored before the first look is applied, or it could record values
    // the engine itself had set.
    Recovery::saveBaseline(d_, SettingsStore::storedBool(platform::Defaults::standard(),
                                                         SettingsStore::onboardedKey, false));
    launchGuard();
    observe(platform::events::Center::workspace,
            platform::events::kDidActivateApplicationNotification, [this] { pausing_->update(); });
    pausing_->update();
    // Only a ready engine becomes running, so a stopped one is not revived. This must precede
    // applyDither() below, which does nothing until the engine is running.
    if (life_ == Life::ready) life_ = Life::running;
    paperLock_->enforce();
    // Runs ahead of the first apply(), so that settings the schedule changes are already part of
    // the look that fades in.
    runSchedule();
    power_->read();
    hold_->mirror();
    apply({.fade = true});
    if (hold_->active()) {
        hold_->adopt(true);
    } else {
        monitors_->restore();
    }
    applyDither();
    steady_->start();
    registerHotKey();
    power_->readWithDimming();
    apply();
    power_->installSource();
    hold_->updateWatch();

    upkeepTimer_.start();
    prompts_->start();

    // Picks up a screen that was already locked before the observers below exist. The setter is
    // called only when the state differs from the one held.
    if (const bool locked = screenIsLocked(); locked != screenLocked_) setScreenLocked(locked);
    checkConflicts();
    observeSystemEvents();
}

// A path given in the options wins over the bundled executable. With neither, the process pointer
// stays null, which stop() allows for.
void Engine::launchGuard() {
    std::optional<std::filesystem::path> path = options_.guardExecutable;
    if (!path) path = platform::bundle::auxiliaryExecutable("MirlGuard");
    if (!path) return;
    // The guard gets this process's id as its only argument, for example "4242". In a process
    // group of its own it is not hit by signals sent to the engine's group, such as Ctrl-C in a
    // terminal.
    guardProcess_ = std::make_unique<platform::process::ChildProcess>(
        path->string(), std::vector<std::string>{std::to_string(::getpid())},
        platform::process::SpawnOptions{.ownProcessGroup = true});
    guardProcess_->launch();
}

// Safe to call twice, since the second call returns at once. Everything that could still change
// the display is halted first, then the guard is ended, and only then is the display put back.
void Engine::stop() {
    if (stopped()) return;
    // Set before the teardown, so a late show() or applyDither() returns without touching the
    // display.
    life_ = Life::stopped;
    upkeepTimer_.stop();
    prompts_->stop();
    hold_->stop();
    room_->stop();
    keys_->setActive(false);
    // terminate() signals only a guard that was launched and not yet reaped.
    if (guardProcess_ && guardProcess_->terminate()) guardProcess_->waitForExit(kGuardExitWait);
    fadeTimer_.stop();
    // The overlay is cleared directly because show() refuses to act once the engine is stopped.
    overlay_->setMatte(0);
    overlay_->apply({}, Themes::current(), 0, 0, 0);
    steady_->restoreRefreshRate();
    // Called directly, since applyDither() does nothing after the stop. That is also why the
    // restore below passes false for dither.
    Recovery::restoreDither(d_);
    Recovery::restore(d_, {.brightness = hold_->active(),
                           .level = brightness(),
                           .dither = false,
                           .uniformity = noUniformity(),
                           .ddc = monitors_->saved()});
}

// Disabling needs both the switch and support for it. If the switch is on but unsupported, the
// restoring branch runs, just as when it is off.
void Engine::applyDither() {
    if (!running()) return;
    if (noDither() && ditherSupported_) {
        Recovery::disableDither(d_);
    } else {
        Recovery::restoreDither(d_);
    }
}
