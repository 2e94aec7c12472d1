// Command URLs on the engine.
#include "engine/Commands.h"

#include "engine/CommandUrl.h"
#include "engine/Engine.h"
#include "engine/PaperLocking.h"

void Commands::handle(std::string_view url, bool silent) {
    Engine& e = engine_;
    const auto& lock = e.paperLock().lock();
    const CommandUrl::Plan plan = CommandUrl::plan(
        url, silent, e.enabled(), lock ? std::optional(lock->grayMin) : std::nullopt);
    if (plan.refused) e.paperLock().refuse();
    if (plan.toggle) e.setEnabled(!e.enabled());
    if (plan.enabled) e.setEnabled(*plan.enabled);
    if (plan.mode) e.setMode(*plan.mode);
    if (plan.dayMode) e.setDayMode(*plan.dayMode);
    if (plan.eveningMode) e.setEveningMode(*plan.eveningMode);
    if (plan.nightMode) e.setNightMode(*plan.nightMode);
    if (plan.hold) e.setScheduleHeld(*plan.hold);
    using Key = CommandUrl::Key;
    for (const CommandUrl::Change& change : plan.changes) {
        const double v = change.value;
        const bool on = v != 0;
        switch (change.key) {
            case Key::warmth:
                e.setWarmth(v);
                break;
            case Key::ink:
                e.setInk(v);
                break;
            case Key::brightness:
                e.setBrightness(v);
                break;
            case Key::cotton:
                e.setCotton(v);
                break;
            case Key::grayscale:
                e.setGrayscale(on);
                break;
            case Key::grayLevel:
                e.setGrayLevel(v);
                break;
            case Key::colorLevel:
                e.setColorLevel(v);
                break;
            case Key::flickerSafe:
                e.setFlickerSafe(on);
                break;
            case Key::noDither:
                e.setNoDither(on);
                break;
            case Key::flickerOnBattery:
                e.setFlickerOnBattery(on);
                break;
            case Key::noUniformity:
                e.setNoUniformity(on);
                break;
            case Key::steadyRefresh:
                e.setSteadyRefresh(on);
                break;
            case Key::matchRoom:
                e.setMatchRoom(on);
                break;
            case Key::autoSchedule:
                e.setAutoSchedule(on);
                break;
            case Key::dayHour:
                e.setDayHour(static_cast<int>(v));
                break;
            case Key::eveningHour:
                e.setEveningHour(static_cast<int>(v));
                break;
            case Key::nightHour:
                e.setNightHour(static_cast<int>(v));
                break;
            case Key::inCaptures:
                e.overlay().setInCaptures(on);
                break;
        }
    }
    if (plan.enforceLock) e.paperLock().enforce();
}
