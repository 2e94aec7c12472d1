#pragma once
// Room-light matching: the sensor probed once at creation, the 2 s sampling timer while the
// hold and the switch are on, and the ratio of brightness to room light that keeps the user's
// preference. RoomLight decides; AmbientLight reads the sensor.
#include <QTimer>
#include <optional>
#include <vector>

#include "platform/Defaults.h"

class Engine;

class RoomMatch {
public:
    explicit RoomMatch(Engine& engine);

    bool sensor() const { return sensor_; }
    bool following() const { return timer_.isActive(); }
    const std::optional<double>& lux() const { return lux_; }
    const std::optional<double>& smoothed() const { return smoothed_; }
    const std::optional<double>& ratio() const { return ratio_; }
    // The overlay's ease for the brightness write a sample makes (0 otherwise).
    double ease() const { return ease_; }

    // The stored ratio, kept only when the stored brightness was readable.
    void loadRatio(const platform::Defaults& d);
    // matchRoom's reaction (only on a real change).
    void matchRoomWritten();
    // Runs the sampling timer while matching applies; stopping forgets the readings.
    void updateWatch();
    void sample();
    // A brightness the user chose becomes the new ratio to the room.
    void updateRatio();
    void forgetReadings();
    void stop();

private:
    Engine& engine_;
    bool sensor_ = false;
    QTimer timer_;
    double ease_ = 0;
    std::optional<double> smoothed_;
    std::vector<double> readings_;
    std::optional<double> lux_;
    std::optional<double> ratio_;
};
