#pragma once
// The system-prompt detector and the overlay's lift: every PromptWatch::checkInterval, while there
// is an overlay to lift, the detector's verdict lifts it at once or, after two negative checks,
// brings it back with a fade; the hold dims and waits while a prompt shows. PromptWatch decides.
#include <QTimer>

class Engine;

class PromptLift {
public:
    explicit PromptLift(Engine& engine);

    // The overlay is lifted for a prompt ("prompting").
    bool prompting() const { return prompting_; }
    // One negative check was seen while lifted.
    bool gone() const { return gone_; }
    bool running() const { return timer_.isActive(); }

    void start() { timer_.start(); }
    void stop() { timer_.stop(); }
    // The timer's handler: one check.
    void check();

private:
    void setPrompting(bool prompting);

    Engine& engine_;
    QTimer timer_;
    bool prompting_ = false;
    bool gone_ = false;
};
