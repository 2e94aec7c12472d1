#include "platform/PowerSources.h"

#include <mutex>
#include <utility>
#include <vector>

#include "host/State.h"
#include "host/Values.h"

namespace platform::power {
namespace {

struct Registry {
    std::mutex lock;
    std::vector<std::pair<Callback, void*>> sources;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

std::optional<std::string> providingPowerSourceType() {
    const auto power = host::get("power");
    const std::string* source =
        host::values::string(host::values::member(power ? &*power : nullptr, "source"));
    if (!source) return std::nullopt;
    return *source;
}

bool addNotificationSource(Callback callback, void* context) {
    if (!callback || host::isMissing("symbols", "IOPSNotificationCreateRunLoopSource"))
        return false;
    Registry& r = registry();
    std::lock_guard guard(r.lock);
    r.sources.emplace_back(callback, context);
    return true;
}

void deliverChange() {
    std::vector<std::pair<Callback, void*>> sources;
    {
        Registry& r = registry();
        std::lock_guard guard(r.lock);
        sources = r.sources;
    }
    for (const auto& [callback, context] : sources) callback(context);
}

}  // namespace platform::power
