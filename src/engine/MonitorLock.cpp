/*
 * Works out one lock pass from the readings and the levels already saved; carrying it out is left
 * to the caller.
 */
#include "engine/MonitorLock.h"

namespace MonitorLock {

Pass lockPass(const std::vector<Seen>& monitors, const DDC::Levels& saved) {
    Pass pass;
    pass.saved = saved;
    for (const Seen& monitor : monitors) {
        if (!monitor.reading) continue;
        // emplace leaves an existing key alone, so a later pass reading the raised level cannot
        // replace the first one.
        if (pass.saved.emplace(monitor.key, monitor.reading->current).second)
            pass.savedChanged = true;
        if (monitor.reading->current < monitor.reading->maximum)
            pass.writes.push_back({monitor.key, monitor.reading->maximum});
        ++pass.locked;
    }
    return pass;
}

}  // namespace MonitorLock
