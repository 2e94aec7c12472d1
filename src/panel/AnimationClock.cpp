/*
 * Steps Qt's animations by hand in ticks of at most 16 ms: advancing 40 from 0 ticks at 16, 32 and
 * 40.
 */
#include "panel/AnimationClock.h"

AnimationClock::AnimationClock() {
    install();
}

AnimationClock::~AnimationClock() {
    uninstall();
}

void AnimationClock::advance(int ms) {
    const qint64 end = now_ + ms;
    while (now_ < end) {
        now_ = std::min(end, now_ + 16);
        advanceAnimation();
    }
}
