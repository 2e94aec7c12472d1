/*
 * Turns brightness key events from an event tap into brightness steps. start() makes the tap and
 * gives it a detached thread, where handle() has decide() judge each event and posts a step to the
 * main thread, where the handler runs. The switch is read on the tap's thread under the lock; the
 * tap pointer and the step handler have no lock and belong to the main thread.
 */
#include "engine/BrightnessKeys.h"

#include <pthread.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "platform/Accessibility.h"
#include "platform/EventTap.h"
#include "platform/qt/QtRunLoop.h"
#include "system/ScreenSafety.h"

namespace BrightnessKeys {
namespace {

// Never freed: the detached tap thread may still take the lock while the process exits and
// destroys its statics.
std::mutex& lock() {
    static std::mutex* m = new std::mutex;
    return *m;
}
bool activeFlag = false;

namespace eventtap = platform::eventtap;

eventtap::Tap* tap = nullptr;  // main thread only

std::function<void(double)>& stepHandler() {
    static auto* handler = new std::function<void(double)>;
    return *handler;
}

bool handle(eventtap::Tap* from, const eventtap::Event& e, void*) {
    const Verdict verdict = decide({e.type, e.subtype, e.data1, e.flags}, active());
    if (verdict.reenableTap) eventtap::enable(from, true);
    if (verdict.step)
        platform::qt::runOnMain([step = *verdict.step] {
            // Looked up when the step runs, not when it is posted, so a handler replaced in
            // between is the one called.
            if (stepHandler()) stepHandler()(step);
        });
    return verdict.pass;
}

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
    // Tested before the switch, so the tap is enabled again even while the keys are not being
    // taken.
    if (event.type == kTapDisabledByTimeout || event.type == kTapDisabledByUserInput)
        return {.pass = true, .reenableTap = true, .step = std::nullopt};
    if (event.type != kSystemDefined || !isActive || event.subtype != kAuxControlButtons) return {};
    // The key code sits above bit 16 and the key state in bits 8 to 15: 0x20A00 gives code 2,
    // brightness up, and state 0x0A, pressed.
    const std::int64_t code = event.data1 >> 16;
    const int state = static_cast<int>((event.data1 >> 8) & 0xFF);
    if (code != kKeyUp && code != kKeyDown) return {};
    Verdict swallowed{.pass = false, .reenableTap = false, .step = std::nullopt};
    // The release is swallowed like the press, so that other programs do not see half a keystroke.
    if (state != kStateDown) return swallowed;
    // Both modifiers are needed for the 1/64 step; Option or Shift alone still gives 1/16.
    const bool fine = (event.flags & kOptionFlag) && (event.flags & kShiftFlag);
    swallowed.step = (code == kKeyUp ? 1.0 : -1.0) / (fine ? 64.0 : 16.0);
    return swallowed;
}

bool start() {
    if (tap) {
        if (platform::ax::isProcessTrusted()) return true;
        eventtap::invalidate(tap);
        tap = nullptr;
        return false;
    }
    if (!platform::ax::isProcessTrusted()) return false;
    tap = eventtap::create(kEventMask, &handle, nullptr);
    if (!tap) return false;
    // Enabled before the thread runs, so no event posted after start() slips past the tap.
    eventtap::enable(tap, true);
    // The pointer is copied into the thread, which therefore never reads `tap` itself.
    std::thread([t = tap] {
        // Linux keeps thread names to 15 characters.
        pthread_setname_np(pthread_self(), "Mirl brightness");
        eventtap::runTap(t);
    }).detach();
    return true;
}

bool isRunning() {
    return tap != nullptr;
}

void requestAccess() {
    platform::ax::isProcessTrustedWithOptions(/*prompt=*/true);
}

void setStepHandler(std::function<void(double)> handler) {
    stepHandler() = std::move(handler);
}

double stepped(double brightness, double step) {
    // Clamped after rounding, so the limits hold even where they lie off the grid. 0.51 plus 1/16
    // is 36.64 sixty-fourths, which becomes 37/64.
    return ScreenSafety::clampBrightness(std::round((brightness + step) * 64) / 64);
}

}  // namespace BrightnessKeys
