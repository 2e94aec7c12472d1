// Starting and stopping the engine, in the order the system work depends on, and the guard.
#include <unistd.h>

#include "engine/Engine.h"
#include "engine/SettingsStore.h"
#include "overlay/Theme.h"
#include "platform/Bundle.h"
#include "system/Dither.h"
#include "system/Recovery.h"

namespace {

// How long stop waits for the guard to exit before it restores the display itself, so a slow
// guard can never recover over the restore.
constexpr double kGuardExitWait = 1.0;

}  // namespace

void Engine::start() {
    Recovery::saveBaseline(d_, SettingsStore::storedBool(platform::Defaults::standard(),
                                                         SettingsStore::onboardedKey, false));
    launchGuard();
    observeAppActivation();
    updatePausedApp();
    running_ = true;
    enforcePaperLock();
    runSchedule();
    setOnBattery(onBatteryPower());
    syncBrightnessFromBacklight();
    apply({.fade = true});
    if (flickerSafeActive()) {
        adoptBacklightLevel(true);
    } else {
        restoreDDC();
    }
    applyDither();
    if (noUniformity_) Uniformity::setEnabled(false);
    if (steadyRefresh_) pinRefreshRateTo60();
    registerHotKey();
    setOnBattery(onBatteryPower());
    powerDim_ = onBattery_.value_or(false) && systemDimsOnBattery() ? 0.9 : 1.0;
    apply();
    installPowerSource();
    updateBacklightWatch();

    upkeepTimer_.start();
    promptTimer_.start();

    if (const bool locked = screenIsLocked(); locked != screenLocked_) setScreenLocked(locked);
    observeScreenLock();
    checkConflicts();
    observeThemeChanges();
    observeSleepAndWake();
    registerDisplayReconfiguration();
    observeClockChanges();
}

void Engine::launchGuard() {
    std::optional<std::filesystem::path> path = options_.guardExecutable;
    if (!path) path = platform::bundle::auxiliaryExecutable("MirlGuard");
    if (!path) return;
    guardProcess_ = std::make_unique<platform::process::ChildProcess>(
        path->string(), std::vector<std::string>{std::to_string(::getpid())},
        platform::process::SpawnOptions{.ownProcessGroup = true});
    guardProcess_->launch();
}

void Engine::stop() {
    if (stopped_) return;
    stopped_ = true;
    upkeepTimer_.stop();
    promptTimer_.stop();
    backlightWatch_.stop();
    roomWatch_.stop();
    setBrightnessKeysActive(false);
    // terminate() signals only a guard that was launched and not yet reaped.
    if (guardProcess_ && guardProcess_->terminate()) guardProcess_->waitForExit(kGuardExitWait);
    fadeTimer_.stop();
    overlay_->setMatte(0);
    overlay_->apply({}, currentTheme(), 0, 0, 0);
    restoreRefreshRateIfChanged();
    Recovery::restoreDither(d_);
    Recovery::restore(d_, {.brightness = flickerSafeActive(),
                           .level = brightness_,
                           .dither = false,
                           .uniformity = noUniformity_,
                           .ddc = ddcSaved_});
}

void Engine::applyDither() {
    if (!running_ || stopped_) return;
    if (noDither_ && ditherSupported_) {
        Recovery::disableDither(d_);
    } else {
        Recovery::restoreDither(d_);
    }
}
