// The flicker-safe backlight hold on the engine, and the mirroring and push that run while it is
// off. The decisions are BacklightHold's; every hardware write goes through
// BacklightHold::setBacklight, so no path here can take a panel below the safety floor.
#include <algorithm>
#include <chrono>

#include "engine/BacklightHold.h"
#include "engine/BrightnessKeys.h"
#include "engine/Engine.h"
#include "platform/CoreGraphics.h"
#include "platform/qt/TimerTolerance.h"
#include "system/Recovery.h"

namespace {

using platform::qt::Clock;

// Holds the panels at a chosen level while the flicker-safe hold is active, and otherwise lets the
// brightness setting and the backlight follow each other. flickerSafeActive() picks the side, and
// applyKeysAndBacklight() moves timers, panels and monitors over to it. During a hold, a timer
// reads the panels and pins them, folds the reading into the setting or gives up. The sleep, lock
// and prompt flags hold back many of the writes, while two deadlines quiet the watch:
// releaseUntil_ during a ramp and settleUntil_ after a reset.
Clock::TimePoint after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::TimePoint::duration>(
                              std::chrono::duration<double>(seconds));
}

void setEvery(const std::vector<std::uint32_t>& displays, double level) {
    for (std::uint32_t display : displays) Backlights::set(display, level);
}

}  // namespace

// Worked out afresh on each call, so the answer can change as soon as one of the four inputs does.
// Code that changes an input must then run applyKeysAndBacklight(), or the timers and panels stay
// on the old side.
bool Engine::flickerSafeActive() const {
    return BacklightHold::active(flickerSafe_, backlightWontHold_, onBattery_, flickerOnBattery_);
}

void Engine::syncBrightnessFromBacklight() {
    if (!running_ || stopped_ || displayAsleep_ || flickerSafeActive()) return;
    const auto level = BacklightHold::mirroredBrightness(
        Backlights::read(), platform::cg::mainDisplayID(), brightness_);
    if (!level) return;
    // The flag is up only during this call and marks the value as read from the panel, not chosen
    // by the user. It must come down straight after, or later changes would be taken for readings
    // too.
    readingBacklight_ = true;
    setBrightness(*level);
    readingBacklight_ = false;
}

void Engine::pushMonitorLevel() {
    if (loading_ || !running_ || stopped_ || flickerSafeActive()) return;
    setEvery(Recovery::brightnessDisplays(), BacklightHold::pushLevel(brightness_));
}

void Engine::applyKeysAndBacklight() {
    updateBacklightWatch();
    updateBrightnessKeys();
    if (flickerSafeActive()) {
        adoptBacklightLevel(false);
    } else {
        // A ramp left running would write over the level pushed on the next lines.
        lockRamp_.stop();
        const auto displays = Recovery::brightnessDisplays();
        setEvery(displays, BacklightHold::pushLevel(brightness_));
        restoreDDC();
        setDdcLocked(0);
        save();
        // With no display whose backlight can be set, the setting returns to full.
        if (displays.empty()) setBrightness(1.0);
    }
    apply();
    updateBacklightStatus();
}

// The watch starts over even when a sleeping display ends the call early. When no level can be
// adopted, the current brightness stays and is held as it is; otherwise it must be set before
// holdBacklight(), which derives the panel level from it.
void Engine::adoptBacklightLevel(bool clampToBacklight) {
    watch_.reset();
    if (displayAsleep_ || platform::cg::displayIsAsleep(platform::cg::mainDisplayID())) return;
    if (const auto adopted = BacklightHold::adoptedBrightness(
            Backlights::read(), clampToBacklight, screenLocked_ || prompting_))
        setBrightness(*adopted);
    holdBacklight();
    lockExternalMonitors();
}

float Engine::lockScreenLevel() const {
    return BacklightHold::lockScreenLevel(screenLocked_, prompting_, brightness_, powerDim_);
}

// Ends any ramp first, so the two never write against each other. The status line is left alone
// while locked or prompting, because the level is then a temporary one.
void Engine::holdBacklight() {
    if (stopped_ || !flickerSafeActive() || displayAsleep_) return;
    lockRamp_.stop();
    setEvery(Recovery::brightnessDisplays(), lockScreenLevel());
    if (!screenLocked_ && !prompting_) updateBacklightStatus();
}

void Engine::updateBacklightWatch() {
    if (flickerSafeActive() && !stopped_) {
        // A running timer is not started again, since that would put off its next check. The
        // unique connection matters when the hold goes off and on: without it, the second start
        // would add a second connection and each timeout would run the watch twice.
        if (!backlightWatch_.isActive()) {
            backlightWatch_.setInterval(static_cast<int>(BacklightHold::watchInterval * 1000));
            platform::qt::tolerant(backlightWatch_);
            connect(&backlightWatch_, &QTimer::timeout, this, &Engine::watchBacklight,
                    Qt::UniqueConnection);
            backlightWatch_.start();
        }
    } else {
        backlightWatch_.stop();
    }
    updateRoomWatch();
}

void Engine::watchBacklight() {
    if (!flickerSafeActive() || stopped_ || displayAsleep_ || screenLocked_ || prompting_ ||
        Clock::now() < releaseUntil_)
        return;
    const auto level = BacklightHold::lowestReadable(Backlights::read());
    const BacklightWatch::Action action =
        watch_.step(level, BrightnessKeys::isRunning(), Clock::now() < settleUntil_);
    switch (action.kind()) {
        case BacklightWatch::Action::Kind::none:
            break;
        case BacklightWatch::Action::Kind::pin:
            holdBacklight();
            break;
        case BacklightWatch::Action::Kind::giveUp:
            backlightWontHoldDetected();
            break;
        case BacklightWatch::Action::Kind::fold:
            // The setting takes in the new level first, because the hold that follows computes its
            // target from brightness_.
            setBrightness(BacklightHold::foldedBrightness(action.level(), brightness_));
            holdBacklight();
            break;
    }
}

void Engine::resetBacklightWatch() {
    watch_.reset();
    // The later deadline wins, so a reset never shortens a wait: with a settle time of 3 s and 10
    // s still to go, the 10 s stay.
    settleUntil_ = std::max(settleUntil_, after(BacklightHold::settleTime));
}

void Engine::rampBacklightUp() {
    if (displayAsleep_) return;
    const auto readings = Backlights::read();
    const auto starts = BacklightHold::rampStarts(readings);
    if (!starts) {
        holdBacklight();
        return;
    }
    // Keeps watchBacklight() quiet during the ramp; it could otherwise pin the panels to the final
    // level halfway.
    releaseUntil_ = after(BacklightHold::rampRelease);
    rampDisplays_.clear();
    for (const auto& reading : readings) rampDisplays_.push_back(reading.display);
    rampStarts_ = *starts;
    rampStep_ = 0;
    lockRamp_.setInterval(static_cast<int>(BacklightHold::rampTick * 1000));
    lockRamp_.setTimerType(Qt::PreciseTimer);
    connect(&lockRamp_, &QTimer::timeout, this, &Engine::rampTick, Qt::UniqueConnection);
    lockRamp_.start();
}

void Engine::rampTick() {
    // A stopped ramp writes nothing more.
    if (!lockRamp_.isActive()) return;
    // Giving up midway leaves releaseUntil_ as it is, so the watch stays quiet until that deadline
    // passes.
    if (screenLocked_ || prompting_ || stopped_ || !flickerSafeActive() || displayAsleep_) {
        lockRamp_.stop();
        return;
    }
    // Counted up before writing, so the first write uses step 1 and the last one rampSteps.
    // Displays and their starting levels are paired by index.
    ++rampStep_;
    for (std::size_t i = 0; i < rampDisplays_.size() && i < rampStarts_.size(); ++i)
        Backlights::set(rampDisplays_[i],
                                    BacklightHold::rampLevel(rampStarts_[i], rampStep_));
    if (rampStep_ >= BacklightHold::rampSteps) {
        lockRamp_.stop();
        // A default time point lies in the past, which lets the watch resume at once. The closing
        // hold then writes the exact target.
        releaseUntil_ = TimePoint{};
        holdBacklight();
    }
}

// Queued steps are not cancelled on unlocking; lockedClamp() checks the state again when it fires
// and then does nothing.
void Engine::scheduleLockedReasserts() {
    for (double at : BacklightHold::lockedClampTimes) queueStep(at, [this] { lockedClamp(); });
}

void Engine::lockedClamp() {
    if (!screenLocked_ || !flickerSafeActive() || stopped_ || displayAsleep_) return;
    const float level = lockScreenLevel();
    for (const auto& reading : Backlights::read())
        if (const auto to = BacklightHold::lockedClamp(reading.level, level))
            Backlights::set(reading.display, *to);
}

void Engine::screensAsleep() {
    displayAsleep_ = true;
    // The check happens once. If the main display is still asleep after 6 s, the flag stays up
    // until other code clears it.
    sleepGuard_.schedule(6.0, [this] {
        if (!platform::cg::displayIsAsleep(platform::cg::mainDisplayID())) displayAsleep_ = false;
    });
}

// Acts once until the verdict is cleared. The verdict is set before applyKeysAndBacklight(), which
// asks flickerSafeActive() which side to take, and the new brightness is marked as a reading so
// that only that call pushes it.
void Engine::backlightWontHoldDetected() {
    if (backlightWontHold_) return;
    log(BacklightHold::giveUpMessage(BacklightHold::giveUpLevel(Backlights::read())));
    setBacklightWontHold(true);
    watch_.reset();
    readingBacklight_ = true;
    setBrightness(BacklightHold::giveUpBrightness(brightness_));
    readingBacklight_ = false;
    applyKeysAndBacklight();
}

void Engine::updateBacklightStatus() {
    BacklightHold::StatusInput in{.flickerSafe = flickerSafe_,
                                  .wontHold = backlightWontHold_,
                                  .active = flickerSafeActive(),
                                  .displays = {},
                                  .ddcLocked = ddcLocked_};
    // The displays are read only when the line names them.
    if (in.flickerSafe && !in.wontHold && in.active) in.displays = Backlights::read();
    setBacklightStatus(QString::fromStdString(BacklightHold::status(in)));
}

void Engine::flickerSafeReaction() {
    // Switching the feature on clears an earlier verdict and gives the panel a new try; switching
    // it off leaves the verdict standing.
    if (flickerSafe_) setBacklightWontHold(false);
    applyKeysAndBacklight();
    save();
}

void Engine::flickerOnBatteryReaction() {
    save();
    // An unknown power state compares unequal to true, so only a known battery supply leads to a
    // reapply.
    if (flickerSafe_ && onBattery_ == true) applyKeysAndBacklight();
}

void Engine::queueStep(double seconds, std::function<void()> step) {
    // Finished steps are dropped here, so the list does not grow with each lock.
    std::erase_if(delayedSteps_, [](const auto& work) { return !work->pending(); });
    auto work = std::make_unique<platform::qt::DelayedWork>();
    work->schedule(seconds, std::move(step));
    delayedSteps_.push_back(std::move(work));
}

int Engine::delayedStepsPending() const {
    return static_cast<int>(std::count_if(delayedSteps_.begin(), delayedSteps_.end(),
                                          [](const auto& work) { return work->pending(); }));
}

void Engine::fireDelayedSteps() {
    // In the order they were queued; a step may queue more, which wait for the next call.
    auto steps = std::move(delayedSteps_);
    // A moved-from vector has no guaranteed content, so it is emptied before steps queue new work
    // into it.
    delayedSteps_.clear();
    for (auto& work : steps)
        if (work->pending()) work->fireNow();
}
