#include "kit/AnimationClock.h"

#include <QCoreApplication>

AnimationClock::AnimationClock() {
    install();
}

AnimationClock::~AnimationClock() {
    uninstall();
}

void AnimationClock::advance(int ms) {
    // Animations started since the last frame register on the next turn of the event loop.
    QCoreApplication::processEvents();
    const qint64 end = now_ + ms;
    while (now_ < end) {
        now_ = std::min(end, now_ + 16);
        advanceAnimation();
        QCoreApplication::processEvents();
    }
}
