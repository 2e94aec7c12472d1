#pragma once
// The flicker-safe backlight hold: while it applies, the backlights are pinned to full (or to the
// brightness, dimmed, while locked or prompting), watched every BacklightHold::watchInterval,
// ramped back up after a lock or a prompt and held again at the delayed steps; the brightness is
// software dimming.
// While it is off, the main backlight is mirrored into the brightness and the brightness pushed
// to every backlight. BacklightHold decides; every write goes through Backlights::set.
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/BatteryDim.h"
#include "platform/qt/Clock.h"
#include "platform/qt/QtRunLoop.h"
#include "system/BacklightWatch.h"

class Engine;

class Hold {
public:
    using TimePoint = platform::qt::Clock::TimePoint;

    explicit Hold(Engine& engine);
    ~Hold();

    // The hold applies: flickerSafe on, no display gave up, and not on battery unless
    // flickerOnBattery.
    bool active() const;
    // The published status line and the give-up ("backlightWontHold").
    const QString& status() const { return status_; }
    bool wontHold() const { return wontHold_; }

    // The switches' reactions (only on a real change).
    void flickerSafeWritten();
    void flickerOnBatteryWritten();
    // What the hold does when the world changes, one entry each. A prompt shows (pinned at the
    // dimmed level) or went (ramped back up unless locked); the screen locked (the clamps follow)
    // or unlocked (ramped back up unless prompting); the displays woke, with the screen locked
    // since before the sleep (clamped again); the power source changed (BatteryDim's plan, the
    // look included).
    void promptChanged(bool prompting);
    void lockChanged(bool locked);
    void woke(bool stillLocked);
    void powerChanged(const BatteryDim::Plan& plan);
    // Brings the keys, the backlights and the monitors in line with whether the hold applies.
    void bringInLine();
    // Entering the hold: the backlight's dimming becomes the brightness, then pins and locks.
    void adopt(bool clampToBacklight);
    // Pins every backlight to lockScreenLevel() (only while the hold applies and awake).
    void pin();
    // The level held: full, or dimmed while locked or prompting.
    float lockScreenLevel() const;
    // The watch runs while the hold applies (and the room's sampling with it); a reset forgets
    // what it saw and counts drops in the next BacklightHold::settleTime as settling.
    void updateWatch();
    void resetWatch();
    // The watch's tick: pins, folds a drop into the brightness, or gives up.
    void watchTick();
    void wontHoldDetected();
    // Recomputes the status line.
    void updateStatus();
    // After a lock or a prompt: the ramp back up (BacklightHold::rampTick apart), which the watch
    // waits for.
    void rampUp();
    void rampTick();
    // The clamps that follow a lock.
    void scheduleLockedClamps();
    // The engine stops: the watch with it.
    void stop();

    // While the hold is off: the main backlight into the brightness, and the brightness out to
    // every backlight.
    void mirror();
    void push();
    // Sets the brightness from what a backlight shows, so the brightness reaction pushes nothing.
    void setBrightnessFromBacklight(double level);
    bool mirroring() const { return mirroring_; }

    bool watchRunning() const { return watchTimer_.isActive(); }
    bool ramping() const { return ramp_.isActive(); }
    TimePoint releaseUntil() const { return releaseUntil_; }
    TimePoint settleUntil() const { return settleUntil_; }
    const BacklightWatch& watchState() const { return watch_; }
    // The delayed holds and the locked-screen clamps still to run; tests run them as their
    // timers would.
    int delayedStepsPending() const;
    void fireDelayedSteps();

private:
    void stopRamp() { ramp_.stop(); }
    // A hold `seconds` from now, among the delayed steps.
    void queuePin(double seconds);
    void lockedClamp();
    void queueStep(double seconds, std::function<void()> step);
    void setStatus(const QString& value);
    void setWontHold(bool value);

    Engine& engine_;
    QString status_;
    bool wontHold_ = false;
    bool mirroring_ = false;
    QTimer watchTimer_;
    BacklightWatch watch_;
    TimePoint settleUntil_{};
    TimePoint releaseUntil_{};
    QTimer ramp_;
    std::vector<std::uint32_t> rampDisplays_;
    std::vector<float> rampStarts_;
    int rampStep_ = 0;
    std::vector<std::unique_ptr<platform::qt::DelayedWork>> delayedSteps_;
};
