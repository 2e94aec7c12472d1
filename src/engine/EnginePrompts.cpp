// The prompt watch on the engine: every half second, while there is an overlay to lift, the
// detector's verdict lifts it at once or, after two negative checks, brings it back with a fade.
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/PromptWatch.h"
#include "overlay/SecurePrompts.h"

void Engine::promptWatch() {
    const PromptWatch::State state{prompting_, promptGone_};
    if (!PromptWatch::shouldCheck(state, running(), stopped(), displayAsleep_,
                                  overlay_->isVisible()))
        return;
    const bool showing = SecurePrompts::promptShowing(platform::qt::Clock::now());
    const PromptWatch::Step step = PromptWatch::afterCheck(state, showing);
    promptGone_ = step.state.promptGone;
    if (step.setPrompting) setPrompting(*step.setPrompting);
}

void Engine::setPrompting(bool prompting) {
    if (prompting == prompting_) return;
    prompting_ = prompting;
    promptGone_ = false;
    hold_->stopRamp();
    hold_->resetWatch();
    keys_->update();
    if (prompting) {
        hold_->pin();
        overlay_->setLifted(true, 0);
        return;
    }
    overlay_->setLifted(false, 0.6);
    if (hold_->active() && !screenLocked_) hold_->rampUp();
}
