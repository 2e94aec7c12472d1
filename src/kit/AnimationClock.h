#pragma once
// A clock for Qt's animation framework that only moves when told: tests install it and advance
// the panel's animations (the glow's fade, the switch's spring) frame by frame without waiting.
// Main thread only; uninstalled when destroyed, after which animations run on real time again.
#include <QAnimationDriver>

class AnimationClock : public QAnimationDriver {
public:
    AnimationClock();
    ~AnimationClock() override;
    // Moves the clock on by `ms` and lets every running animation catch up, in 16 ms frames.
    void advance(int ms);
    qint64 elapsed() const override { return now_; }

private:
    qint64 now_ = 0;
};
