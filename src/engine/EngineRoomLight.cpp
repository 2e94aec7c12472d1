// Room-light matching on the engine: the sensor probed once at creation, the 2 s sampling timer
// while the hold and the switch are on, and the ratio that keeps the user's preference.
#include "engine/AmbientLight.h"
#include "engine/Engine.h"
#include "engine/RoomLight.h"
#include "platform/qt/TimerTolerance.h"

// Static probe of the hardware, independent of the settings and of whether this engine watches the
// room.
bool Engine::ambientLightAvailable() {
    return AmbientLight::available();
}

// A timer already running is left alone, so calling this again doesn't restart the current
// interval. When a condition fails, the smoothing history goes but roomRatio_ stays for the next
// start.
void Engine::updateRoomWatch() {
    if (matchRoom_ && flickerSafeActive() && roomSensor_ && !stopped_) {
        if (!roomWatch_.isActive()) {
            roomWatch_.setInterval(static_cast<int>(RoomLight::sampleInterval * 1000));
            platform::qt::tolerant(roomWatch_);
            // The connection is made at each start. Without UniqueConnection every restart would
            // add another, and one timeout would sample several times.
            connect(&roomWatch_, &QTimer::timeout, this, &Engine::sampleRoomLight,
                    Qt::UniqueConnection);
            roomWatch_.start();
        }
        return;
    }
    roomWatch_.stop();
    roomSmoothed_.reset();
    roomReadings_.clear();
}

void Engine::sampleRoomLight() {
    // Lock, prompt and display sleep skip the sample but leave the timer running, so sampling
    // resumes by itself.
    if (!matchRoom_ || !flickerSafeActive() || stopped_ || screenLocked_ || prompting_ ||
        displayAsleep_)
        return;
    const std::optional<double> lux = AmbientLight::lux();
    RoomLight::Smoothing smoothing{roomReadings_, roomSmoothed_};
    const RoomLight::Sample sample = RoomLight::sample(smoothing, lux, roomRatio_, brightness_);
    // Written back before the null check, so what the smoothing did with a failed reading is kept
    // too.
    roomReadings_ = smoothing.readings;
    roomSmoothed_ = smoothing.smoothed;
    if (!lux) return;
    roomLux_ = lux;
    // A new ratio is stored and saved, and the brightness stays untouched for this tick.
    if (sample.newRatio) {
        roomRatio_ = sample.newRatio;
        save();
        return;
    }
    if (!sample.brightness) return;
    // Non-zero only while this sample sets the brightness, so a later change from elsewhere
    // doesn't inherit the ease.
    roomEase_ = sample.ease;
    setBrightness(*sample.brightness);
    roomEase_ = 0;
}

void Engine::updateRoomRatio() {
    if (loading_) return;
    if (matchRoom_ && flickerSafeActive())
        roomRatio_ = RoomLight::ratioFor(brightness_, roomSmoothed_);
}

void Engine::matchRoomReaction() {
    // updateRoomWatch() clears the history only when it stops the timer. Clearing here also covers
    // switching on, and drops the ratio before it is saved.
    roomSmoothed_.reset();
    roomReadings_.clear();
    roomRatio_.reset();
    updateRoomWatch();
    save();
}
