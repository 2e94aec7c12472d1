// Room-light matching on the engine.
#include "engine/RoomMatch.h"

#include "engine/AmbientLight.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/RoomLight.h"
#include "engine/SettingsStore.h"
#include "platform/qt/TimerTolerance.h"
#include "system/ScreenSafety.h"

RoomMatch::RoomMatch(Engine& engine) : engine_(engine), sensor_(AmbientLight::available()) {
    timer_.setInterval(static_cast<int>(RoomLight::sampleInterval * 1000));
    platform::qt::tolerant(timer_);
    QObject::connect(&timer_, &QTimer::timeout, [this] { sample(); });
}

void RoomMatch::loadRatio(const platform::Defaults& d) {
    using namespace SettingsStore;
    // With a stored brightness under minBacklight ratio_ stays empty, so the next sample that has
    // a reading records a new one.
    if (storedDouble(d, brightnessKey, 1.0) < ScreenSafety::minBacklight) return;
    if (const auto ratio = d.object(roomRatioKey)) ratio_ = plist::exactReal(*ratio);
}

void RoomMatch::updateWatch() {
    if (engine_.matchRoom() && engine_.hold().active() && sensor_ && !engine_.stopped()) {
        // Starting a running QTimer would restart its interval, so repeated calls could keep
        // postponing the sample.
        if (!timer_.isActive()) timer_.start();
        return;
    }
    timer_.stop();
    forgetReadings();
}

void RoomMatch::forgetReadings() {
    smoothed_.reset();
    readings_.clear();
}

void RoomMatch::stop() {
    timer_.stop();
}

void RoomMatch::sample() {
    if (!engine_.matchRoom() || !engine_.hold().active() || engine_.stopped() ||
        engine_.screenLocked() || engine_.prompting() || engine_.displayAsleep())
        return;
    const std::optional<double> lux = AmbientLight::lux();
    RoomLight::Smoothing smoothing{readings_, smoothed_};
    const RoomLight::Sample sample =
        RoomLight::sample(smoothing, lux, ratio_, engine_.brightness());
    // Copied back even without a reading, because RoomLight::sample() has then cleared the state.
    readings_ = smoothing.readings;
    smoothed_ = smoothing.smoothed;
    if (!lux) return;
    lux_ = lux;
    if (sample.newRatio) {
        ratio_ = sample.newRatio;
        engine_.save();
        return;
    }
    if (!sample.brightness) return;
    // ease_ is nonzero only during this call, so code that setBrightness() runs can read ease(),
    // and later writes see 0.
    ease_ = sample.ease;
    engine_.setBrightness(*sample.brightness);
    ease_ = 0;
}

// Before the first sample smoothed_ is empty and this clears the ratio; the next sample then
// derives it from the chosen brightness.
void RoomMatch::updateRatio() {
    if (engine_.loading()) return;
    if (engine_.matchRoom() && engine_.hold().active())
        ratio_ = RoomLight::ratioFor(engine_.brightness(), smoothed_);
}

void RoomMatch::matchRoomWritten() {
    // updateWatch() forgets readings only when it stops the timer, so switching on needs this too.
    // With the ratio gone as well, the first sample takes the current brightness as the
    // preference.
    forgetReadings();
    ratio_.reset();
    updateWatch();
    engine_.save();
}
