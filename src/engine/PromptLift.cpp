// The prompt watch on the engine.
#include "engine/PromptLift.h"

#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/PromptWatch.h"
#include "engine/SecurePrompts.h"
#include "platform/qt/TimerTolerance.h"

PromptLift::PromptLift(Engine& engine) : engine_(engine) {
    // Tolerant: it may fire a little late, which a watch this coarse can take.
    timer_.setInterval(static_cast<int>(PromptWatch::checkInterval * 1000));
    platform::qt::tolerant(timer_);
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
}

void PromptLift::check() {
    const PromptWatch::State state{prompting_, gone_};
    if (!PromptWatch::shouldCheck(state, engine_.running(), engine_.stopped(),
                                  engine_.displayAsleep(), engine_.overlay().isVisible()))
        return;
    const bool showing = SecurePrompts::promptShowing(platform::qt::Clock::now());
    const PromptWatch::Step step = PromptWatch::afterCheck(state, showing);
    gone_ = step.state.promptGone;
    if (step.setPrompting) setPrompting(*step.setPrompting);
}

void PromptLift::setPrompting(bool prompting) {
    if (prompting == prompting_) return;
    prompting_ = prompting;
    gone_ = false;
    engine_.keys().update();
    // The backlight is dimmed before the overlay lifts.
    engine_.hold().promptChanged(prompting);
    engine_.overlay().setLifted(prompting, prompting ? 0 : PromptWatch::returnFade);
}
