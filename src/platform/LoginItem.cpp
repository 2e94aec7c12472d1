#include "platform/LoginItem.h"

#include <cerrno>
#include <string>

#include "host/State.h"
#include "host/Values.h"

namespace platform::loginitem {

Status status() {
    const auto value = host::get("loginItem.status");
    const std::string* name = value ? host::values::string(&*value) : nullptr;
    if (!name) return Status::disabled;
    if (*name == "enabled") return Status::enabled;
    if (*name == "requiresApproval") return Status::requiresApproval;
    if (*name == "notFound") return Status::notFound;
    return Status::disabled;
}

int unregister() {
    int error = 0;
    host::update([&](host::Json& state) {
        const host::Json* item = host::values::member(state, "loginItem");
        if (host::values::boolean(host::values::member(item, "unregisterFails")) == true) {
            error = EPERM;
            return;
        }
        host::values::objectAt(state, "loginItem")["status"] = "disabled";
    });
    return error;
}

}  // namespace platform::loginitem
