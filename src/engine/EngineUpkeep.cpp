// The upkeep on the engine, every Upkeep::interval: it polls the lock, runs the schedule, lists
// the outside colour applications and re-asserts what the system changed behind the engine's back.
#include "engine/Backlights.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/PaperLocking.h"
#include "engine/PauseWatch.h"
#include "engine/Pausing.h"
#include "engine/SteadyDisplay.h"
#include "platform/Workspace.h"
#include "system/Dither.h"

void Engine::upkeepTimer() {
    // The poll catches a lock change whose notice never arrived. It runs first so that the
    // schedule and tick() already see the right lock state.
    if (const bool locked = screenIsLocked(); locked != screenLocked_) setScreenLocked(locked);
    runSchedule();
    checkConflicts();
    tick();
}

// Also called after a wake and after the displays settle, so it must not depend on the timer's
// spacing.
void Engine::tick() {
    if (stopped() || displayAsleep_) return;
    pausing_->update();
    paperLock_->enforce();

    // While a fade runs, its timer decides what is shown, and re-asserting here would interrupt
    // it.
    if (enabled() && !pausedApp() && !fadeTimer_.isActive()) {
        const double w = shownW_;
        const double m = shownM_;
        const Upkeep::Reassert again = Upkeep::reassert(
            Upkeep::readFilters(), Upkeep::wantedFilters(grayscale(), mode(), w), w);
        // -1 lies further than nightShiftStep from any strength of 0 or more, so the next show
        // sends Night Shift even if its strength hasn't changed.
        if (again.resendNightShift) shownNS_ = -1;
        if (again.show) show(w, m);
    }

    // Before releaseUntil() a ramp may still be below the held level on purpose. Pinning then
    // would stop it and jump straight to the end.
    if (hold_->active() && !screenLocked_ && !prompting() &&
        platform::qt::Clock::now() >= hold_->releaseUntil()) {
        std::vector<double> readings;
        // Displays without a readable level are left out, so they can't trigger a pin.
        for (const auto& reading : Backlights::read())
            if (reading.level) readings.push_back(*reading.level);
        // One display off its level is enough, and pin() then writes all of them.
        if (Upkeep::firstUnheld(readings)) hold_->pin();
    }

    // A state that cannot be read counts as on.
    if (noDither() && ditherSupported_ && Dither::isEnabled().value_or(true)) {
        Dither::setEnabled(false);
        noteReset("dithering");
    }
    if (noUniformity() && Uniformity::isEnabled().value_or(true)) {
        Uniformity::setEnabled(false);
        noteReset("uniformity correction");
    }
    if (steadyRefresh()) steady_->pinRefreshRate();
}

// The list is rebuilt from the running applications on each call, so one that has quit drops out.
void Engine::checkConflicts() {
    QStringList names;
    for (const std::string& name : Upkeep::conflicts([](const char* bundleIdentifier) {
             return !platform::workspace::runningApplications(bundleIdentifier).empty();
         }))
        names << QString::fromStdString(name);
    setConflicts(names);
}

// resets_ carries the count for each setting between calls, and the log line reports it with the
// front application and the power source.
void Engine::noteReset(const std::string& setting) {
    const Upkeep::Reset record = Upkeep::noteReset(resets_, setting, platform::qt::Clock::now());
    log(Upkeep::resetLogLine(setting, record.count, Pausing::frontBundleIdentifier(), onBattery()));
}
