#pragma once
// The brightness keys and their indicator: the keyboard tap's switch, kept in line with
// "keysHandled", the hold, the lock and the prompt, and the step a key makes, shown by the
// brightness indicator. BrightnessKeys runs the tap; BrightnessHUD draws.
class Engine;

class Keys {
public:
    explicit Keys(Engine& engine) : engine_(engine) {}

    // The brightness keys are handled ("keysHandled"); nothing in the application sets it.
    bool handled() const { return handled_; }
    void setHandled(bool value);

    // The tap's switch, recomputed from the hold, the lock and the prompt.
    void update();
    void setActive(bool active);
    // One key's step, while the hold applies.
    void step(double step);

private:
    Engine& engine_;
    bool handled_ = false;
};
