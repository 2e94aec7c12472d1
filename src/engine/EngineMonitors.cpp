// The external monitor lock on the engine. The engine has no way to find monitors: its list is
// empty, so a pass counts none and nothing is saved to put back. Saved levels are written to
// the settings before any monitor is raised, so a crash mid-pass can still put them back.
#include "engine/Engine.h"
#include "engine/MonitorLock.h"
#include "system/DDC.h"

namespace {

const std::vector<DDC::Monitor>& monitors() {
    static const std::vector<DDC::Monitor> none;
    return none;
}

}  // namespace

void Engine::storeDdcSaved() {
    plist::Dict levels;
    for (const auto& [key, level] : ddcSaved_) levels[key] = level;
    d_.set(Recovery::ddcSavedKey, levels);
    d_.synchronize();
}

void Engine::restoreDDC() {
    if (displayAsleep_ || ddcSaved_.empty()) return;
    ddcSaved_ = DDC::restoreLevels(ddcSaved_);
    storeDdcSaved();
}

void Engine::lockExternalMonitors() {
    if (stopped_ || displayAsleep_) return;
    if (!flickerSafeActive()) {
        restoreDDC();
        return;
    }
    std::vector<MonitorLock::Seen> seen;
    for (const DDC::Monitor& monitor : monitors())
        seen.push_back({monitor.key, DDC::read(monitor, DDC::brightnessCode)});
    const MonitorLock::Pass pass = MonitorLock::lockPass(seen, ddcSaved_);
    if (pass.savedChanged) {
        ddcSaved_ = pass.saved;
        storeDdcSaved();
    }
    for (const MonitorLock::Write& write : pass.writes)
        for (const DDC::Monitor& monitor : monitors())
            if (monitor.key == write.key)
                DDC::write(monitor, static_cast<std::uint16_t>(write.value), DDC::brightnessCode);
    setDdcLocked(static_cast<int>(pass.locked));
    save();
    updateBacklightStatus();
}
