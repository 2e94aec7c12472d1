// The global hot key Control-Option-Command-Escape on the engine. The system's handler only hops
// to the main thread; there the armed action toggles the engine that armed it. On an X11 desktop
// the key is also grabbed for real (platform/qt/DesktopHotKey.h).
#include <QPointer>
#include <functional>
#include <vector>

#include "engine/Backlights.h"
#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/PaperLocking.h"
#include "engine/Toggle.h"
#include "platform/CoreGraphics.h"
#include "platform/HotKey.h"
#include "platform/qt/DesktopHotKey.h"

namespace {

namespace hk = platform::hotkey;

// The process-wide action a press runs; armed by Engine::start(), never cleared.
std::function<void()>& hotKeyAction() {
    static std::function<void()> action;
    return action;
}

void hotKeyPressed() {
    if (hotKeyAction()) hotKeyAction()();
}

hk::Status emergencyHotKeyHandler(hk::HotKeyID) {
    // Each press is queued on its own, so quick presses are handled one after another.
    platform::qt::runOnMain(&hotKeyPressed);
    return hk::kNoErr;
}

}  // namespace

void Engine::registerHotKey() {
    hotKeyAction() = [self = QPointer<Engine>(this)] {
        if (self) self->toggle();
    };
    // A failure leaves the application without its hot key; nothing is reported.
    hk::installHandler(&emergencyHotKeyHandler);
    hk::registerHotKey(hk::kPaperKey.keyCode, hk::kPaperKey.modifiers,
                       {hk::fourCharCode("VKRD"), 1});
    platform::qt::desktophotkey::grab();
}

void Engine::toggle() {
    if (Toggle::step(enabled(), paperLock_->held()) == Toggle::Step::refuse) {
        paperLock_->refuse();
        return;
    }
    setEnabled(!enabled());
    if (enabled()) return;
    // Never darkens a display: the backlight is read now and only dim displays are raised; under
    // the hold the backlights show the pinned level, so they are not read.
    const bool holding = hold_->active();
    const Toggle::Floor floor = Toggle::floor(
        brightness(), holding ? std::vector<Backlights::Reading>{} : Backlights::read(),
        platform::cg::mainDisplayID(), holding);
    for (std::uint32_t display : floor.raise) Backlights::set(display, Toggle::kBrightnessFloor);
    if (!floor.brightness) return;
    // The displays were raised above; the brightness reaction must not push one level to all.
    hold_->setBrightnessFromBacklight(*floor.brightness);
}
