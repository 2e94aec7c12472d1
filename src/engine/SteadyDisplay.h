#pragma once
// The steady refresh rate and the uniformity correction kept off: each switched at start, again
// on every upkeep tick while its switch is on, and put back when it goes off or the engine
// stops. RefreshRate and Uniformity act.
class Engine;

class SteadyDisplay {
public:
    explicit SteadyDisplay(Engine& engine) : engine_(engine) {}

    // The switches' reactions (only on a real change).
    void steadyRefreshWritten();
    void noUniformityWritten();
    // At start: each switch that is on takes effect.
    void start();
    void pinRefreshRate();
    // Puts the refresh rate back, only after a pin that took effect.
    void restoreRefreshRate();

private:
    Engine& engine_;
};
