// DisplayServices: the backlight level of each display of the state's "displays".
#include <cmath>
#include <cstdint>
#include <type_traits>

#include "host/Calls.h"
#include "host/Frameworks.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Forms.h"

namespace host::frameworks {
namespace {

// Statuses as the framework's own I/O-kit returns: not found, unsupported, bad argument.
constexpr std::int32_t kNoSuchDisplay = -536870160;
constexpr std::int32_t kNotReadable = -536870201;
constexpr std::int32_t kBadArgument = -536870206;

// The entry of that id in the state's "displays"; nullptr when there is none.
const Json* findDisplay(const Json& displays, std::uint32_t display) {
    if (!displays.is_array()) return nullptr;
    for (const Json& entry : displays)
        if (values::integer(values::member(entry, "id")) == static_cast<std::int64_t>(display))
            return &entry;
    return nullptr;
}

// 0 for an online display with a readable backlight, else the status a backlight call gets.
std::int32_t readableStatus(const Json* entry) {
    if (!entry || values::boolean(values::member(entry, "online")) != true) return kNoSuchDisplay;
    if (values::boolean(values::member(entry, "backlightReadable")) != true) return kNotReadable;
    return 0;
}

std::int32_t getBrightness(std::uint32_t display, float* level) {
    std::int32_t status = kBadArgument;
    guarded("DisplayServicesGetBrightness", [&] {
        calls::record("DisplayServicesGetBrightness", {display});
        if (!level) return;
        const auto displays = host::get("displays");
        const Json* entry = displays ? findDisplay(*displays, display) : nullptr;
        status = readableStatus(entry);
        if (status != 0) return;
        auto value = values::number(values::member(entry, "backlight"));
        if (!value) {
            status = kNotReadable;
            return;
        }
        *level = static_cast<float>(*value);
    });
    return status;
}

std::int32_t setBrightness(std::uint32_t display, float level) {
    std::int32_t status = kBadArgument;
    guarded("DisplayServicesSetBrightness", [&] {
        calls::record("DisplayServicesSetBrightness", {display, level});
        if (!std::isfinite(level)) return;
        std::int32_t result = kBadArgument;
        host::update([&](Json& state) {
            auto* displays = state.contains("displays") ? &state["displays"] : nullptr;
            auto* entry = displays ? const_cast<Json*>(findDisplay(*displays, display)) : nullptr;
            result = readableStatus(entry);
            if (result == 0) (*entry)["backlight"] = static_cast<double>(level);
        });
        status = result;  // only once the change is on disk
    });
    return status;
}

static_assert(
    std::is_same_v<decltype(&getBrightness), platform::forms::DisplayServicesGetBrightness>);
static_assert(
    std::is_same_v<decltype(&setBrightness), platform::forms::DisplayServicesSetBrightness>);

}  // namespace

Framework displayServices() {
    return {platform::forms::kDisplayServicesPath,
            {{"DisplayServicesGetBrightness", reinterpret_cast<void*>(&getBrightness)},
             {"DisplayServicesSetBrightness", reinterpret_cast<void*>(&setBrightness)}},
            {}};
}

}  // namespace host::frameworks
