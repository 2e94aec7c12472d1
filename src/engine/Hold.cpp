// The backlight hold. The decisions are BacklightHold's; every hardware write goes through
// Backlights::set, so no path here can take a panel below the safety floor.
#include "engine/Hold.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "engine/BacklightHold.h"
#include "engine/BrightnessKeys.h"
#include "engine/Engine.h"
#include "engine/Keys.h"
#include "engine/Monitors.h"
#include "engine/Power.h"
#include "engine/Published.h"
#include "engine/RoomMatch.h"
#include "platform/CoreGraphics.h"
#include "platform/qt/TimerTolerance.h"
#include "system/Recovery.h"

namespace {

using platform::qt::Clock;

// The cast is needed because fractional seconds don't convert implicitly to a clock duration that
// counts whole ticks.
Clock::TimePoint after(double seconds) {
    return Clock::now() + std::chrono::duration_cast<Clock::TimePoint::duration>(
                              std::chrono::duration<double>(seconds));
}

void setEvery(const std::vector<std::uint32_t>& displays, double level) {
    for (std::uint32_t display : displays) Backlights::set(display, level);
}

}  // namespace

// Only sets the timers up. updateWatch() starts the watch and rampUp() the ramp. The slots capture
// this without a context object, which holds because both timers are members and die with the
// hold.
Hold::Hold(Engine& engine) : engine_(engine) {
    watchTimer_.setInterval(static_cast<int>(BacklightHold::watchInterval * 1000));
    platform::qt::tolerant(watchTimer_);
    QObject::connect(&watchTimer_, &QTimer::timeout, [this] { watchTick(); });
    ramp_.setInterval(static_cast<int>(BacklightHold::rampTick * 1000));
    // The watch may drift, but the ramp's short steps would look uneven with a coarse timer.
    ramp_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ramp_, &QTimer::timeout, [this] { rampTick(); });
}

Hold::~Hold() = default;

// Computed afresh on each call from the engine's settings, so a changed switch or power source
// counts at once, before bringInLine() has acted on it.
bool Hold::active() const {
    return BacklightHold::active(engine_.flickerSafe(), wontHold_, engine_.onBattery(),
                                 engine_.flickerOnBattery());
}

void Hold::setStatus(const QString& value) {
    publish(status_, value, engine_, &Engine::backlightStatusChanged);
}

void Hold::setWontHold(bool value) {
    publish(wontHold_, value, engine_, &Engine::backlightWontHoldChanged);
}

// The flag is up only while setBrightness() runs. The former value is put back rather than false,
// so a nested call doesn't end the outer one's mirroring early.
void Hold::setBrightnessFromBacklight(double level) {
    const bool mirroring = std::exchange(mirroring_, true);
    engine_.setBrightness(level);
    mirroring_ = mirroring;
}

// Only for when the hold is off: during a hold the backlight sits at the pinned level and says
// nothing about the brightness.
void Hold::mirror() {
    if (!engine_.running() || engine_.displayAsleep() || active()) return;
    const auto level = BacklightHold::mirroredBrightness(
        Backlights::read(), platform::cg::mainDisplayID(), engine_.brightness());
    if (level) setBrightnessFromBacklight(*level);
}

void Hold::push() {
    if (!engine_.running() || active()) return;
    setEvery(Recovery::brightnessDisplays(), BacklightHold::pushLevel(engine_.brightness()));
}

// Both branches rely on active() already giving the new answer, so callers change the switch or
// the give-up first. The watch and the keys follow before any backlight is written.
void Hold::bringInLine() {
    updateWatch();
    engine_.keys().update();
    if (active()) {
        adopt(false);
    } else {
        // Leaving the hold: the software dimming moves back into the backlights, and the monitors
        // are released.
        ramp_.stop();
        const auto displays = Recovery::brightnessDisplays();
        setEvery(displays, BacklightHold::pushLevel(engine_.brightness()));
        engine_.monitors().release();
        engine_.save();
        // With no backlight to carry the brightness, it goes to full.
        if (displays.empty()) engine_.setBrightness(1.0);
    }
    engine_.apply();
    updateStatus();
}

// Reads the backlights before pinning, because pin() overwrites the very dimming that is to become
// the brightness. With the display asleep nothing is adopted or pinned.
void Hold::adopt(bool clampToBacklight) {
    watch_.reset();
    // The engine's own flag can lag behind the system, so the main display is asked as well.
    if (engine_.displayAsleep() || platform::cg::displayIsAsleep(platform::cg::mainDisplayID()))
        return;
    if (const auto adopted = BacklightHold::adoptedBrightness(
            Backlights::read(), clampToBacklight, engine_.screenLocked() || engine_.prompting()))
        engine_.setBrightness(*adopted);
    pin();
    engine_.monitors().lock();
}

float Hold::lockScreenLevel() const {
    return BacklightHold::lockScreenLevel(engine_.screenLocked(), engine_.prompting(),
                                          engine_.brightness(), engine_.power().dim());
}

// Ends any ramp first, otherwise its next tick would overwrite the level just written. The status
// is left alone while locked or prompting, when the level may be a dimmed one.
void Hold::pin() {
    if (engine_.stopped() || !active() || engine_.displayAsleep()) return;
    ramp_.stop();
    setEvery(Recovery::brightnessDisplays(), lockScreenLevel());
    if (!engine_.screenLocked() && !engine_.prompting()) updateStatus();
}

// A running watch is not restarted, so frequent calls can't keep putting off its next tick.
void Hold::updateWatch() {
    if (active() && !engine_.stopped()) {
        if (!watchTimer_.isActive()) watchTimer_.start();
    } else {
        watchTimer_.stop();
    }
    engine_.room().updateWatch();
}

// Skipped until releaseUntil_ because a ramp's low levels would look like drops. The lowest
// readable level stands for all displays, and watch_ remembers earlier ticks to choose the action.
void Hold::watchTick() {
    if (!active() || engine_.stopped() || engine_.displayAsleep() || engine_.screenLocked() ||
        engine_.prompting() || Clock::now() < releaseUntil_)
        return;
    const auto level = BacklightHold::lowestReadable(Backlights::read());
    const BacklightWatch::Action action =
        watch_.step(level, BrightnessKeys::isRunning(), Clock::now() < settleUntil_);
    switch (action.kind()) {
        case BacklightWatch::Action::Kind::none:
            break;
        case BacklightWatch::Action::Kind::pin:
            pin();
            break;
        case BacklightWatch::Action::Kind::giveUp:
            wontHoldDetected();
            break;
        case BacklightWatch::Action::Kind::fold:
            // The drop moves from hardware to software: the brightness takes it over, then pin()
            // raises the backlight again. In the other order the new brightness would follow a
            // level already restored.
            engine_.setBrightness(
                BacklightHold::foldedBrightness(action.level(), engine_.brightness()));
            pin();
            break;
    }
}

void Hold::resetWatch() {
    watch_.reset();
    // The later of the two deadlines wins, so a reset never shortens a settling time already
    // granted.
    settleUntil_ = std::max(settleUntil_, after(BacklightHold::settleTime));
}

// The displays and their starting levels come from the same reading, so equal indexes in
// rampDisplays_ and rampStarts_ belong together. If no starting levels can be had, it pins at
// once.
void Hold::rampUp() {
    if (engine_.displayAsleep()) return;
    const auto readings = Backlights::read();
    const auto starts = BacklightHold::rampStarts(readings);
    if (!starts) {
        pin();
        return;
    }
    // Set before the first tick so that neither the watch nor the upkeep pins in the middle of the
    // ramp.
    releaseUntil_ = after(BacklightHold::rampRelease);
    rampDisplays_.clear();
    for (const auto& reading : readings) rampDisplays_.push_back(reading.display);
    rampStarts_ = *starts;
    rampStep_ = 0;
    ramp_.start();
}

void Hold::rampTick() {
    // A stopped ramp writes nothing more.
    if (!ramp_.isActive()) return;
    // Conditions can change between ticks. The ramp then stops where it is, without a final pin.
    if (engine_.screenLocked() || engine_.prompting() || engine_.stopped() || !active() ||
        engine_.displayAsleep()) {
        ramp_.stop();
        return;
    }
    // Counted before writing, so the first tick writes step 1 and the last one step rampSteps.
    ++rampStep_;
    for (std::size_t i = 0; i < rampDisplays_.size() && i < rampStarts_.size(); ++i)
        Backlights::set(rampDisplays_[i], BacklightHold::rampLevel(rampStarts_[i], rampStep_));
    if (rampStep_ >= BacklightHold::rampSteps) {
        ramp_.stop();
        // Clearing the release lets the watch act from its next tick instead of waiting out the
        // rest of rampRelease.
        releaseUntil_ = TimePoint{};
        pin();
    }
}

void Hold::scheduleLockedClamps() {
    // Each clamp checks the lock again when it runs, so those left over after an unlock write
    // nothing.
    for (double at : BacklightHold::lockedClampTimes) queueStep(at, [this] { lockedClamp(); });
}

void Hold::lockedClamp() {
    if (!engine_.screenLocked() || !active() || engine_.stopped() || engine_.displayAsleep())
        return;
    const float level = lockScreenLevel();
    // Only displays for which the decision gives a level are written; the others keep theirs.
    for (const auto& reading : Backlights::read())
        if (const auto to = BacklightHold::lockedClamp(reading.level, level))
            Backlights::set(reading.display, *to);
}

// The order matters. The message reads the backlights while they still show the failure, then
// wontHold_ makes active() false, so bringInLine() takes the release branch. Repeated detections
// return at once.
void Hold::wontHoldDetected() {
    if (wontHold_) return;
    Engine::log(BacklightHold::giveUpMessage(BacklightHold::giveUpLevel(Backlights::read())));
    setWontHold(true);
    watch_.reset();
    setBrightnessFromBacklight(BacklightHold::giveUpBrightness(engine_.brightness()));
    bringInLine();
}

void Hold::updateStatus() {
    BacklightHold::StatusInput in{.flickerSafe = engine_.flickerSafe(),
                                  .wontHold = wontHold_,
                                  .active = active(),
                                  .displays = {},
                                  .ddcLocked = engine_.ddcLocked()};
    // The displays are read only when the line names them.
    if (in.flickerSafe && !in.wontHold && in.active) in.displays = Backlights::read();
    setStatus(QString::fromStdString(BacklightHold::status(in)));
}

void Hold::flickerSafeWritten() {
    // Switching on again forgets an earlier give-up, so the hold gets a new try. It must come
    // before bringInLine(), since active() reads wontHold_.
    if (engine_.flickerSafe()) setWontHold(false);
    bringInLine();
    engine_.save();
}

void Hold::flickerOnBatteryWritten() {
    engine_.save();
    // The switch affects active() only on battery with flickerSafe on; otherwise saving it is
    // enough.
    if (engine_.flickerSafe() && engine_.onBattery() == true) bringInLine();
}

// A prompt that closes while the screen is locked starts no ramp; the unlock does that later
// through lockChanged().
void Hold::promptChanged(bool prompting) {
    stopRamp();
    resetWatch();
    if (prompting) {
        pin();
    } else if (active() && !engine_.screenLocked()) {
        rampUp();
    }
}

// The mirror of promptChanged(): an unlock with a prompt still showing leaves the ramp to the
// prompt's end.
void Hold::lockChanged(bool locked) {
    stopRamp();
    resetWatch();
    if (!active()) return;
    if (locked) {
        scheduleLockedClamps();
    } else if (!engine_.prompting()) {
        rampUp();
    }
}

// Only a lock that held through the sleep is clamped here. One that changed meanwhile reaches
// lockChanged(), which queues its own clamps.
void Hold::woke(bool stillLocked) {
    resetWatch();
    if (stillLocked) scheduleLockedClamps();
}

// The watch is updated even if the plan asks for nothing else, because the power source alone can
// change active().
void Hold::powerChanged(const BatteryDim::Plan& plan) {
    resetWatch();
    updateWatch();
    if (plan.switchHold) bringInLine();
    if (plan.applyLook) engine_.apply({.ease = BatteryDim::lookEase});
    if (plan.updateStatus) updateStatus();
    if (plan.delayedHolds)
        for (double at : BatteryDim::delayedHoldTimes) queuePin(at);
}

void Hold::stop() {
    // A ramp or a queued step still pending needs no cancelling here, as each checks stopped()
    // before it writes.
    watchTimer_.stop();
}

void Hold::queuePin(double seconds) {
    queueStep(seconds, [this] { pin(); });
}

void Hold::queueStep(double seconds, std::function<void()> step) {
    // Finished steps are dropped on each new one, so the list stays bounded over a long run.
    // Pending steps are never merged or replaced.
    std::erase_if(delayedSteps_, [](const auto& work) { return !work->pending(); });
    auto work = std::make_unique<platform::qt::DelayedWork>();
    work->schedule(seconds, std::move(step));
    delayedSteps_.push_back(std::move(work));
}

int Hold::delayedStepsPending() const {
    return static_cast<int>(std::count_if(delayedSteps_.begin(), delayedSteps_.end(),
                                          [](const auto& work) { return work->pending(); }));
}

void Hold::fireDelayedSteps() {
    // In the order they were queued; a step may queue more, which wait for the next call.
    auto steps = std::move(delayedSteps_);
    // A moved-from vector has no guaranteed content, so it is emptied before steps run and queue
    // into it.
    delayedSteps_.clear();
    for (auto& work : steps)
        if (work->pending()) work->fireNow();
}
