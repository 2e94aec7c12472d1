/*
 * Works out which reconfiguration calls a change of state causes by comparing two screen layouts.
 * Each state is first reduced to its online displays, so differences elsewhere in the state cause
 * no calls. Removed displays are collected first, then the present ones in their new order, and
 * the begin calls are made from that same list.
 */
#include "platform/DisplayReconfiguration.h"

#include <algorithm>
#include <string>

#include "host/Values.h"

namespace platform::cg {
namespace {

using host::Json;
namespace values = host::values;

struct Screen {
    DirectDisplayID id;
    std::string name;
    bool builtin;
    friend bool operator==(const Screen&, const Screen&) = default;
};

// The online displays with a valid id, in the system's order (the main one first).
std::vector<Screen> layout(const Json& state) {
    std::vector<Screen> out;
    const Json* list = values::member(state, "displays");
    if (!list || !list->is_array()) return out;
    for (const Json& entry : *list) {
        auto id = values::integer(values::member(entry, "id"));
        // Checked before the narrowing cast, which would turn 4294967296 into display 0.
        if (!id || *id < 0 || *id > 0xFFFFFFFFll) continue;
        // The flag has to be present and true; a display without it counts as offline.
        if (values::boolean(values::member(entry, "online")) != true) continue;
        const std::string* name = values::string(values::member(entry, "name"));
        out.push_back({static_cast<DirectDisplayID>(*id), name ? *name : std::string(),
                       values::boolean(values::member(entry, "builtin")) == true});
    }
    return out;
}

const Screen* find(const std::vector<Screen>& screens, DirectDisplayID id) {
    auto it =
        std::find_if(screens.begin(), screens.end(), [id](const Screen& s) { return s.id == id; });
    return it == screens.end() ? nullptr : &*it;
}

}  // namespace

std::vector<DisplayReconfiguration> reconfigurations(const Json& before, const Json& after) {
    const auto was = layout(before);
    const auto now = layout(after);
    if (was == now) return {};
    // 0 stands for no main display when the layout is empty.
    const DirectDisplayID oldMain = was.empty() ? 0 : was.front().id;
    const DirectDisplayID newMain = now.empty() ? 0 : now.front().id;

    std::vector<DisplayReconfiguration> changed;
    for (const Screen& s : was)
        if (!find(now, s.id)) changed.push_back({s.id, kDisplayRemoveFlag});
    for (const Screen& s : now) {
        DisplayChangeSummaryFlags flags = 0;
        const Screen* old = find(was, s.id);
        if (!old)
            flags |= kDisplayAddFlag;
        else if (old->name != s.name || old->builtin != s.builtin)
            flags |= kDisplaySetModeFlag;
        // Adds to the flags above: the first display to appear on an empty layout gets add and
        // set-main, 16 + 4 = 20.
        if (s.id == newMain && newMain != oldMain) flags |= kDisplaySetMainFlag;
        if (flags) changed.push_back({s.id, flags});
    }
    std::vector<DisplayReconfiguration> calls;
    // Going from displays 1, 2 to 2, 3 gives begin calls for 1, 2 and 3, then remove for 1,
    // set-main for 2 and add for 3.
    for (const auto& c : changed) calls.push_back({c.display, kDisplayBeginConfigurationFlag});
    calls.insert(calls.end(), changed.begin(), changed.end());
    return calls;
}

}  // namespace platform::cg
