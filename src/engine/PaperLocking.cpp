// The paper lock's enforcement on the engine: the settings bent back into the lock, each write
// with its usual reaction, or, when they comply, the colour filter shown again after an outside
// change.
#include "engine/PaperLocking.h"

#include "engine/Engine.h"
#include "engine/PaperLockEnforcement.h"
#include "engine/PauseWatch.h"

void PaperLocking::refuse() const {
    if (refused_) refused_();
}

void PaperLocking::enforce() {
    if (!lock_) return;
    const double grayMin = lock_->grayMin;
    Engine& e = engine_;
    if (!e.running()) return;
    const PaperLockEnforcement::Writes writes = PaperLockEnforcement::writes(
        {e.enabled(), e.grayscale(), e.grayLevel(), e.mode()}, grayMin);
    if (writes.any()) {
        if (writes.mode) e.setMode(*writes.mode);
        if (writes.grayscale) e.setGrayscale(*writes.grayscale);
        if (writes.grayLevel) e.setGrayLevel(*writes.grayLevel);
        if (writes.enabled) e.setEnabled(*writes.enabled);
        return;
    }
    if (e.displayAsleep() || e.fading()) return;
    if (PaperLockEnforcement::showAgain(PaperLockEnforcement::readFilter(), e.mode(),
                                        e.grayLevel()))
        e.show(e.shownW(), e.shownM());
}

void PaperLocking::set(std::optional<PaperLock> lock) {
    const bool same = lock_ == lock;
    lock_ = std::move(lock);
    if (same) return;
    enforce();
    engine_.pausing().update();
}
