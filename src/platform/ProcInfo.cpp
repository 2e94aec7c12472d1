#include "platform/ProcInfo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "host/State.h"
#include "host/Values.h"

// The prompt check asks for every process twice a second, so the list's entries are indexed
// once per state the simulated Mac holds, not searched for each call.

namespace platform::procinfo {
namespace {

using host::Json;
namespace values = host::values;

struct Index {
    std::shared_ptr<const Json> state;
    bool listed = false;  // "processes" is an array
    std::vector<pid_t> pids;
    std::unordered_map<pid_t, const Json*> byPid;  // the first entry of each pid
};

std::optional<pid_t> pidOf(const Json& entry) {
    auto pid = values::integer(values::member(entry, "pid"));
    if (!pid || *pid <= 0 || *pid > std::numeric_limits<pid_t>::max()) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

std::shared_ptr<const Index> index() {
    static std::mutex mutex;
    static std::shared_ptr<const Index> cached;
    auto state = host::view();
    std::lock_guard lock(mutex);
    if (cached && cached->state == state) return cached;
    auto next = std::make_shared<Index>();
    next->state = state;
    if (const Json* list = values::member(*state, "processes"); list && list->is_array()) {
        next->listed = true;
        next->pids.reserve(list->size());
        for (const Json& entry : *list) {
            auto pid = pidOf(entry);
            if (!pid || !next->byPid.emplace(*pid, &entry).second) continue;
            next->pids.push_back(*pid);
        }
    }
    cached = next;
    return cached;
}

}  // namespace

int listAllPids(pid_t* buffer, int bufferCount) {
    auto idx = index();
    if (!idx->listed) return -1;
    const int total = static_cast<int>(idx->pids.size());
    if (!buffer) return total;
    const int n = bufferCount < 0 ? 0 : std::min(bufferCount, total);
    std::copy_n(idx->pids.begin(), n, buffer);
    return n;
}

int pidPath(pid_t pid, char* buffer, std::uint32_t bufferSize) {
    if (!buffer || bufferSize == 0) return 0;
    auto idx = index();
    auto it = idx->byPid.find(pid);
    if (it == idx->byPid.end()) return 0;
    const std::string* path = values::string(values::member(*it->second, "path"));
    if (!path || path->empty() || path->size() + 1 > bufferSize) return 0;
    std::memcpy(buffer, path->c_str(), path->size() + 1);
    return static_cast<int>(path->size());
}

std::optional<StartTime> startTime(pid_t pid) {
    auto idx = index();
    auto it = idx->byPid.find(pid);
    if (it == idx->byPid.end()) return std::nullopt;
    auto t = values::number(values::member(*it->second, "startTime"));
    if (!t || !std::isfinite(*t) || *t < 0 || *t > 1e15) return std::nullopt;
    StartTime start;
    start.seconds = static_cast<std::int64_t>(std::floor(*t));
    start.microseconds = static_cast<std::int64_t>(std::llround((*t - std::floor(*t)) * 1e6));
    if (start.microseconds >= 1000000) {
        start.seconds += 1;
        start.microseconds -= 1000000;
    }
    return start;
}

}  // namespace platform::procinfo
