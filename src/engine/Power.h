#pragma once
// The power source and the battery dimming: the reading at start, the system's change
// notification (installed at every start), and what a change between battery and mains does to
// the hold and the look. BatteryDim decides.
#include <optional>

class Engine;

class Power {
public:
    explicit Power(Engine& engine) : engine_(engine) {}

    // nullopt until the source is first read.
    const std::optional<bool>& onBattery() const { return onBattery_; }
    // The factor the held level is dimmed by while locked or prompting: 0.9 on battery when the
    // system dims there, else 1.
    double dim() const { return dim_; }

    // Reads the source now; with the dimming too.
    void read();
    void readWithDimming();
    // Installs the system's notification, whose changes reach sourceChanged() on the main thread.
    void installSource();
    void sourceChanged();

private:
    void setOnBattery(const std::optional<bool>& value);

    Engine& engine_;
    std::optional<bool> onBattery_;
    double dim_ = 1.0;
};
