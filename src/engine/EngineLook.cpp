// Applying the look: the grain at once, warmth and ink in a smoothstep fade, each step shown
// through the colour filters, Night Shift and the overlay's matte.
#include <set>

#include "engine/Engine.h"
#include "engine/Hold.h"
#include "overlay/Theme.h"
#include "system/Recovery.h"
#include "system/SystemColor.h"

void Engine::apply(ApplyOptions options) {
    if (!live() || applyingPreset_) return;
    // The save and its announcement come before anything on screen changes.
    if (options.save) save();

    const Theme theme = Themes::current();
    const bool shown = paperShown();
    std::set<std::uint32_t> undimmed;
    if (!hold_->active()) {
        for (auto display : Recovery::brightnessDisplays()) undimmed.insert(display);
    }
    overlay_->setPaperOn(shown);
    const double grain = shown ? LookPlan::grainOpacity(cotton()) : 0.0;
    overlay_->apply(undimmed, theme, grain, 0, options.ease);
    const double w1 = shown ? warmth() : 0.0;
    const double m1 = shown ? ink() : 0.0;

    // A running fade stops where it is; the next one starts from what it showed last.
    fadeTimer_.stop();
    if (!options.fade) {
        show(w1, m1);
        return;
    }
    fade_ = {LookPlan::fadeSteps(options.duration), shownW_, w1, shownM_, m1};
    fadeStep_ = 0;
    fadeTimer_.start();
}

void Engine::fadeTick() {
    // An invalidated fade shows nothing more.
    if (!fadeTimer_.isActive()) return;
    ++fadeStep_;
    const LookPlan::Shown step = LookPlan::fadeStep(fade_, fadeStep_);
    show(step.warmth, step.ink);
    if (fadeStep_ >= fade_.n) fadeTimer_.stop();
}

void Engine::show(double warmth, double ink) {
    if (stopped()) return;
    shownW_ = warmth;
    shownM_ = ink;
    const LookPlan::ShowPlan plan = LookPlan::show({.paperShown = paperShown(),
                                                    .grayscale = grayscale(),
                                                    .mode = mode(),
                                                    .grayLevel = grayLevel(),
                                                    .colorLevel = colorLevel(),
                                                    .warmth = warmth,
                                                    .ink = ink,
                                                    .shownNightShift = shownNS_});
    SystemColor::apply(plan.filters);
    overlay_->setMatte(plan.matte);
    if (plan.nightShift) {
        shownNS_ = *plan.nightShift;
        SystemColor::setNightShift(*plan.nightShift);
    }
}
