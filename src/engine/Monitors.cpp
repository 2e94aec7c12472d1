// The external monitor lock on the engine. Saved levels are written to the settings before any
// monitor is raised, so a crash mid-pass can still put them back.
#include "engine/Monitors.h"

#include "engine/Engine.h"
#include "engine/Hold.h"
#include "engine/MonitorLock.h"
#include "engine/Published.h"
#include "system/DDC.h"

namespace {

const std::vector<DDC::Monitor>& monitors() {
    static const std::vector<DDC::Monitor> none;
    return none;
}

}  // namespace

void Monitors::setLocked(int value) {
    publish(locked_, value, engine_, &Engine::ddcLockedChanged);
}

// Builds the whole dictionary afresh from saved_, so a level dropped from memory is not carried
// into the stored one.
void Monitors::storeSaved() {
    plist::Dict levels;
    for (const auto& [key, level] : saved_) levels[key] = level;
    platform::Defaults d = engine_.store();
    d.set(Recovery::ddcSavedKey, levels);
    d.synchronize();
}

// While the displays sleep the levels stay in saved_ for a later call. Otherwise what
// DDC::restoreLevels returns becomes the new saved set and is stored, which keeps the settings in
// step with memory.
void Monitors::restore() {
    if (engine_.displayAsleep() || saved_.empty()) return;
    saved_ = DDC::restoreLevels(saved_);
    storeSaved();
}

// The count drops to 0 even when restore() returned early because the displays sleep.
void Monitors::release() {
    restore();
    setLocked(0);
}

void Monitors::lock() {
    if (engine_.stopped() || engine_.displayAsleep()) return;
    if (!engine_.hold().active()) {
        restore();
        return;
    }
    std::vector<MonitorLock::Seen> seen;
    for (const DDC::Monitor& monitor : monitors())
        seen.push_back({monitor.key, DDC::read(monitor, DDC::brightnessCode)});
    const MonitorLock::Pass pass = MonitorLock::lockPass(seen, saved_);
    // Has to precede the writes: once a monitor is raised, its earlier level can no longer be read
    // from it.
    if (pass.savedChanged) {
        saved_ = pass.saved;
        storeSaved();
    }
    // A write names its monitor by key only, so the monitor itself is looked up again here.
    for (const MonitorLock::Write& write : pass.writes)
        for (const DDC::Monitor& monitor : monitors())
            if (monitor.key == write.key)
                DDC::write(monitor, static_cast<std::uint16_t>(write.value), DDC::brightnessCode);
    setLocked(static_cast<int>(pass.locked));
    engine_.save();
    engine_.hold().updateStatus();
}
