#include "host/Calls.h"

#include <climits>
#include <deque>
#include <mutex>
#include <unordered_map>

namespace host::calls {
namespace {

// The application calls stand-ins for as long as it runs, so only the most recent calls are
// kept; the counts stay exact.
constexpr std::size_t kKept = 10000;

struct Log {
    std::mutex mutex;
    std::deque<Call> recent;
    std::unordered_map<std::string, long long> counts;
};

Log& log() {
    static Log* l = new Log;  // never destroyed: stand-ins may run during exit
    return *l;
}

}  // namespace

void record(std::string name, nlohmann::json args) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    ++l.counts[name];
    l.recent.push_back({std::move(name), std::move(args)});
    if (l.recent.size() > kKept) l.recent.pop_front();
}

std::vector<Call> all() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    return {l.recent.begin(), l.recent.end()};
}

int count(const std::string& name) {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    auto it = l.counts.find(name);
    if (it == l.counts.end()) return 0;
    return it->second > INT_MAX ? INT_MAX : static_cast<int>(it->second);
}

void clear() {
    Log& l = log();
    std::lock_guard lock(l.mutex);
    l.recent.clear();
    l.counts.clear();
}

}  // namespace host::calls
