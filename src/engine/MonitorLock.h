#pragma once
// The external monitor lock's pass as a decision: which monitors to raise to their maximum over
// DDC/CI, which first-seen levels to keep for putting back, and how many monitors are held.
// Pure; the engine reads the monitors, carries out the writes and stores the saved levels.
#include <optional>
#include <string>
#include <vector>

#include "system/DDC.h"

namespace MonitorLock {

struct Seen {
    std::string key;                      // DDC::Monitor::key
    std::optional<DDC::Reading> reading;  // nullopt: the monitor did not answer
};

struct Write {
    std::string key;
    int value = 0;
    friend bool operator==(const Write&, const Write&) = default;
};

struct Pass {
    DDC::Levels saved;          // the levels to put back later; a kept entry is never replaced
    bool savedChanged = false;  // store "ddcSaved" again
    std::vector<Write> writes;  // brightness to the maximum, for monitors below it
    std::int64_t locked = 0;    // monitors that answered
};
Pass lockPass(const std::vector<Seen>& monitors, const DDC::Levels& saved);

}  // namespace MonitorLock
