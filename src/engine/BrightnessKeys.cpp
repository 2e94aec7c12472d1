#include "engine/BrightnessKeys.h"

#include <cmath>
#include <mutex>

#include "system/ScreenSafety.h"

namespace BrightnessKeys {
namespace {

std::mutex& lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
bool activeFlag = false;

}  // namespace

bool active() {
    std::lock_guard guard(lock());
    return activeFlag;
}

void setActive(bool on) {
    std::lock_guard guard(lock());
    activeFlag = on;
}

Verdict decide(const Event& event, bool isActive) {
    if (event.type == kTapDisabledByTimeout || event.type == kTapDisabledByUserInput)
        return {.pass = true, .reenableTap = true, .step = std::nullopt};
    if (event.type != kSystemDefined || !isActive || event.subtype != kAuxControlButtons) return {};
    const std::int64_t code = event.data1 >> 16;
    const int state = static_cast<int>((event.data1 >> 8) & 0xFF);
    if (code != kKeyUp && code != kKeyDown) return {};
    Verdict swallowed{.pass = false, .reenableTap = false, .step = std::nullopt};
    if (state != kStateDown) return swallowed;
    const bool fine = (event.flags & kOptionFlag) && (event.flags & kShiftFlag);
    swallowed.step = (code == kKeyUp ? 1.0 : -1.0) / (fine ? 64.0 : 16.0);
    return swallowed;
}

double stepped(double brightness, double step) {
    return ScreenSafety::clampBrightness(std::round((brightness + step) * 64) / 64);
}

}  // namespace BrightnessKeys
