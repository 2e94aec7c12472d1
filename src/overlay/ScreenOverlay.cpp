#include "overlay/ScreenOverlay.h"

ScreenOverlay::ScreenOverlay(platform::Defaults store, std::function<void()> announceChange,
                             QObject* parent)
    : QObject(parent), store_(std::move(store)), announceChange_(std::move(announceChange)) {}

ScreenOverlay::~ScreenOverlay() = default;

void ScreenOverlay::apply(const std::set<std::uint32_t>&, Theme, double grain, double dim, double) {
    lastGrain_ = grain;
    lastDim_ = dim;
}

void ScreenOverlay::setMatte(double matte) {
    matte_ = matte;
}
void ScreenOverlay::setPaperOn(bool on) {
    paperOn_ = on;
}
void ScreenOverlay::setInCaptures(bool in) {
    inCaptures_ = in;
}
void ScreenOverlay::setLifted(bool lifted, double) {
    lifted_ = lifted;
}

bool ScreenOverlay::isVisible() const {
    return lastGrain_ > 0.001 || lastDim_ > 0.001 || matte_ > 0.001;
}
