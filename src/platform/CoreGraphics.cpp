#include "platform/CoreGraphics.h"

#include <vector>

#include "host/State.h"
#include "host/Values.h"

namespace platform::cg {
namespace {

using host::Json;
namespace values = host::values;

struct Display {
    DirectDisplayID id;
    bool online;
    bool builtin;
};

// The state's "displays" with a valid id, in their order.
std::vector<Display> displays() {
    std::vector<Display> out;
    const auto stored = host::get("displays");
    const Json* list = stored ? &*stored : nullptr;
    if (!list || !list->is_array()) return out;
    for (const Json& entry : *list) {
        auto id = values::integer(values::member(entry, "id"));
        if (!id || *id < 0 || *id > 0xFFFFFFFFll) continue;
        out.push_back({static_cast<DirectDisplayID>(*id),
                       values::boolean(values::member(entry, "online")) == true,
                       values::boolean(values::member(entry, "builtin")) == true});
    }
    return out;
}

}  // namespace

Error getOnlineDisplayList(std::uint32_t maxDisplays, DirectDisplayID* list, std::uint32_t* count) {
    if (!count) return kIllegalArgument;
    std::uint32_t n = 0;
    for (const Display& d : displays()) {
        if (!d.online) continue;
        if (list) {
            if (n == maxDisplays) break;
            list[n] = d.id;
        }
        ++n;
    }
    *count = n;
    return kSuccess;
}

DirectDisplayID mainDisplayID() {
    for (const Display& d : displays())
        if (d.online) return d.id;
    return 0;
}

bool displayIsBuiltin(DirectDisplayID display) {
    for (const Display& d : displays())
        if (d.id == display) return d.builtin;
    return false;
}

}  // namespace platform::cg
