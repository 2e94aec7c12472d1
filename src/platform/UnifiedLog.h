#pragma once
// The unified system log of the simulated Mac: one JSON line an entry in <root>/log.jsonl,
// appended atomically, readable by tests and by mirl-host.
#include <string>
#include <string_view>
#include <vector>

namespace platform::unifiedlog {

struct Entry {
    double unixTime = 0;
    int pid = 0;
    std::string subsystem;
    std::string category;
    std::string message;
};

void log(std::string_view subsystem, std::string_view category, std::string_view message);
// The plain process log (no subsystem or category).
void plain(std::string_view message);
std::vector<Entry> entries();

}  // namespace platform::unifiedlog
