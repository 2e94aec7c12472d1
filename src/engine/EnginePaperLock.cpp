// The paper lock's enforcement on the engine: the settings bent back into the lock, each write
// with its usual reaction, or, when they comply, the colour filter shown again after an outside
// change. Without a lock nothing is read.
#include "engine/Engine.h"
#include "engine/PaperLockEnforcement.h"

void Engine::enforcePaperLock() {
    if (!paperLock) return;
    const double grayMin = paperLock->grayMin;
    if (!running_ || stopped_) return;
    const PaperLockEnforcement::Writes writes =
        PaperLockEnforcement::writes({enabled_, grayscale_, grayLevel_, mode_}, grayMin);
    if (writes.any()) {
        if (writes.mode) setMode(*writes.mode);
        if (writes.grayscale) setGrayscale(*writes.grayscale);
        if (writes.grayLevel) setGrayLevel(*writes.grayLevel);
        if (writes.enabled) setEnabled(*writes.enabled);
        return;
    }
    if (displayAsleep_ || fadeTimer_.isActive()) return;
    if (PaperLockEnforcement::showAgain(PaperLockEnforcement::readFilter(), mode_, grayLevel_))
        show(shownW_, shownM_);
}

void Engine::setPaperLock(std::optional<PaperLock> lock) {
    const bool same = paperLock == lock;
    paperLock = std::move(lock);
    if (same) return;
    enforcePaperLock();
    updatePausedApp();
}
