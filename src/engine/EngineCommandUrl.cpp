// Command URLs on the engine: CommandUrl decides what a URL asks for, with the paper lock's say
// and every value clamped; this carries it out in its order. Nothing in the application hands
// a URL here: no scheme is registered.
#include "engine/CommandUrl.h"
#include "engine/Engine.h"

// Carries out the plan in a fixed order: the refusal notice, the on/off state, the modes, the
// hold, then the single changes, with the lock enforced last. Without a paper lock the planner
// gets no gray minimum.
void Engine::handle(std::string_view url, bool silent) {
    const CommandUrl::Plan plan = CommandUrl::plan(
        url, silent, enabled_, paperLock ? std::optional(paperLock->grayMin) : std::nullopt);
    // A refusal does not end the method: whatever else the plan holds is still carried out below.
    // The callback is optional, so it is tested before the call.
    if (plan.refused && paperLockRefused) paperLockRefused();
    // The toggle flips the state as it stands now. An explicit state in the same plan is set
    // afterwards and therefore wins.
    if (plan.toggle) setEnabled(!enabled_);
    if (plan.enabled) setEnabled(*plan.enabled);
    if (plan.mode) setMode(*plan.mode);
    if (plan.dayMode) setDayMode(*plan.dayMode);
    if (plan.eveningMode) setEveningMode(*plan.eveningMode);
    if (plan.nightMode) setNightMode(*plan.nightMode);
    if (plan.hold) setScheduleHeld(*plan.hold);
    using Key = CommandUrl::Key;
    // Changes run in the order the plan lists them, so if a key appears twice the later value is
    // set last.
    for (const CommandUrl::Change& change : plan.changes) {
        const double v = change.value;
        // Every value travels as a double. For a switch, 0 means off and anything else means on,
        // so 1 and 0.5 both turn it on.
        const bool on = v != 0;
        switch (change.key) {
            case Key::warmth:
                setWarmth(v);
                break;
            case Key::ink:
                setInk(v);
                break;
            case Key::brightness:
                setBrightness(v);
                break;
            case Key::cotton:
                setCotton(v);
                break;
            case Key::grayscale:
                setGrayscale(on);
                break;
            case Key::grayLevel:
                setGrayLevel(v);
                break;
            case Key::colorLevel:
                setColorLevel(v);
                break;
            case Key::flickerSafe:
                setFlickerSafe(on);
                break;
            case Key::noDither:
                setNoDither(on);
                break;
            case Key::flickerOnBattery:
                setFlickerOnBattery(on);
                break;
            case Key::noUniformity:
                setNoUniformity(on);
                break;
            case Key::steadyRefresh:
                setSteadyRefresh(on);
                break;
            case Key::matchRoom:
                setMatchRoom(on);
                break;
            case Key::autoSchedule:
                setAutoSchedule(on);
                break;
            case Key::dayHour:
                // The cast drops any fraction, so 7.9 becomes hour 7.
                setDayHour(static_cast<int>(v));
                break;
            case Key::eveningHour:
                setEveningHour(static_cast<int>(v));
                break;
            case Key::nightHour:
                setNightHour(static_cast<int>(v));
                break;
            case Key::inCaptures:
                // This switch goes straight to the overlay instead of through a setter of the
                // engine.
                overlay_->setInCaptures(on);
                break;
        }
    }
    // Must stay last: enforcement looks at the settings as the URL left them, and a change made
    // after it would go unchecked here.
    if (plan.enforceLock) enforcePaperLock();
}
