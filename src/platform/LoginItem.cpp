#include "platform/LoginItem.h"

#include <array>

#include "host/State.h"
#include "host/Values.h"

namespace platform::loginitem {
namespace {

using host::Json;
namespace values = host::values;

constexpr std::array<Status, 4> kAll{Status::notRegistered, Status::enabled,
                                     Status::requiresApproval, Status::notFound};

// The failure text the machine is set to answer with for `key`, when there is one.
std::optional<std::string> refusal(const Json& item, const char* key) {
    if (const std::string* text = values::string(values::member(item, key))) return *text;
    return std::nullopt;
}

Json item(const Json& state) {
    const Json* found = values::member(state, "loginItem");
    return found && found->is_object() ? *found : Json::object();
}

void setStatus(Status status) {
    host::update([status](Json& state) {
        if (!state["loginItem"].is_object()) state["loginItem"] = Json::object();
        state["loginItem"]["status"] = raw(status);
    });
}

}  // namespace

const char* raw(Status status) {
    switch (status) {
        case Status::enabled:
            return "enabled";
        case Status::requiresApproval:
            return "requiresApproval";
        case Status::notFound:
            return "notFound";
        case Status::notRegistered:
            break;
    }
    return "notRegistered";
}

Status status() {
    const Json entry = item(host::read());
    if (const std::string* text = values::string(values::member(entry, "status")))
        for (Status s : kAll)
            if (*text == raw(s)) return s;
    return Status::notRegistered;
}

std::optional<std::string> registerApp() {
    const Json current = item(host::read());
    if (auto error = refusal(current, "registerError")) return error;
    const Json* approval = values::member(current, "needsApproval");
    const bool needsApproval = approval && approval->is_boolean() && approval->get<bool>();
    setStatus(needsApproval ? Status::requiresApproval : Status::enabled);
    return std::nullopt;
}

std::optional<std::string> unregisterApp() {
    if (auto error = refusal(item(host::read()), "unregisterError")) return error;
    setStatus(Status::notRegistered);
    return std::nullopt;
}

void openSystemSettingsLoginItems() {
    host::update([](Json& state) {
        if (!state["loginItem"].is_object()) state["loginItem"] = Json::object();
        Json& count = state["loginItem"]["settingsOpened"];
        count = count.is_number_integer() ? count.get<std::int64_t>() + 1 : 1;
    });
}

}  // namespace platform::loginitem
