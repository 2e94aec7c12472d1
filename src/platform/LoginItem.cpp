/*
 * Keeps the login item's status as a name under "loginItem" in the host's state. Registering and
 * unregistering both go through change(), which tests the refusal flag and writes the status
 * within one update, so no other change falls between the two.
 */
#include "platform/LoginItem.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "host/State.h"
#include "host/Values.h"

namespace platform::loginitem {
namespace {

namespace values = host::values;

bool flag(const host::Json& state, const char* key) {
    return values::boolean(values::member(values::member(state, "loginItem"), key)) == true;
}

// One locked change: refused (EPERM) when `refusal` is set, else the status `next` gives.
int change(const char* refusal, const char* (*next)(const host::Json& state)) {
    int error = 0;
    host::update([&](host::Json& state) {
        if (flag(state, refusal)) {
            error = EPERM;
            return;
        }
        values::objectAt(state, "loginItem")["status"] = next(state);
    });
    return error;
}

}  // namespace

Status status() {
    const auto value = host::get("loginItem.status");
    const std::string* name = value ? values::string(&*value) : nullptr;
    // A missing or unknown name reads as disabled.
    if (!name) return Status::disabled;
    if (*name == "enabled") return Status::enabled;
    if (*name == "requiresApproval") return Status::requiresApproval;
    if (*name == "notFound") return Status::notFound;
    return Status::disabled;
}

int registerApp() {
    return change("registerFails", [](const host::Json& state) {
        // Needing approval is not an error: registerApp() still returns 0, and only status() shows
        // the difference.
        return flag(state, "needsApproval") ? "requiresApproval" : "enabled";
    });
}

int unregister() {
    return change("unregisterFails", [](const host::Json&) { return "disabled"; });
}

void openSystemSettingsLoginItems() {
    host::update([](host::Json& state) {
        host::Json& count = values::objectAt(state, "loginItem")["settingsOpened"];
        // A missing or non-integer count starts at 1; a count of 3 becomes 4.
        count = count.is_number_integer() ? count.get<std::int64_t>() + 1 : 1;
    });
}

std::string errorText(int error) {
    return std::strerror(error);
}

}  // namespace platform::loginitem
