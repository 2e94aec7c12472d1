/*
 * Answers from the host's state whether a light sensor exists and what it reads. lux() makes all
 * its checks on one snapshot, so the sensor, the displays and the reading belong to the same
 * moment.
 */
#include "platform/LightSensor.h"

#include <algorithm>

#include "host/State.h"
#include "host/Values.h"

namespace platform::lightsensor {
namespace values = host::values;

bool available() {
    const auto sensor = host::get("ambientLight");
    return values::boolean(values::member(sensor ? &*sensor : nullptr, "sensor")) == true;
}

std::optional<double> lux() {
    const host::Json state = host::read();
    const host::Json* sensor = values::member(state, "ambientLight");
    if (values::boolean(values::member(sensor, "sensor")) != true) return std::nullopt;
    // A missing flag counts as awake, while a missing "sensor", "builtin" or "online" counts as
    // false.
    if (values::boolean(values::member(state, "screensAsleep")) == true) return std::nullopt;
    const host::Json* displays = values::member(state, "displays");
    if (!displays || !displays->is_array()) return std::nullopt;
    const auto awakeBuiltin = std::find_if(displays->begin(), displays->end(), [](const auto& d) {
        return values::boolean(values::member(d, "builtin")) == true &&
               values::boolean(values::member(d, "online")) == true;
    });
    if (awakeBuiltin == displays->end()) return std::nullopt;
    const auto reading = values::number(values::member(sensor, "lux"));
    if (!reading) return std::nullopt;
    return std::max(0.0, *reading);
}

}  // namespace platform::lightsensor
