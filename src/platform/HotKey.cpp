/*
 * Keeps one process-wide handler and a map from key code and modifier mask to an id, all behind
 * one mutex. A press copies the handler and the id under the lock and calls the copy after letting
 * it go.
 */
#include "platform/HotKey.h"

#include <map>
#include <mutex>
#include <utility>

namespace platform::hotkey {
namespace {

struct Registry {
    std::mutex mutex;
    Handler handler;
    std::map<std::pair<std::uint32_t, std::uint32_t>, HotKeyID> keys;
};

Registry& registry() {
    static Registry* r = new Registry;  // never destroyed: a key grab may press during exit
    return *r;
}

}  // namespace

Status installHandler(Handler handler) {
    if (!handler) return kParamErr;
    std::lock_guard lock(registry().mutex);
    registry().handler = std::move(handler);
    return kNoErr;
}

Status registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id) {
    std::lock_guard lock(registry().mutex);
    // emplace leaves an existing entry alone, so a refused second registration keeps the first
    // one's id.
    return registry().keys.emplace(std::pair{keyCode, modifiers}, id).second
               ? kNoErr
               : kEventHotKeyExistsErr;
}

bool press(std::uint32_t keyCode, std::uint32_t modifiers) {
    Handler handler;
    HotKeyID id;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().keys.find({keyCode, modifiers});
        if (it == registry().keys.end() || !registry().handler) return false;
        handler = registry().handler;
        id = it->second;
    }
    handler(id);  // outside the lock: the handler may register or press again
    // The handler's status is dropped: true means it was called, not that it returned kNoErr.
    return true;
}

void resetForTesting() {
    std::lock_guard lock(registry().mutex);
    registry().handler = nullptr;
    registry().keys.clear();
}

}  // namespace platform::hotkey
