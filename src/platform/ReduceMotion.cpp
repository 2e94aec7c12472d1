/*
 * Reports a stored switch as on only when it is boolean true.
 */
#include "platform/ReduceMotion.h"

#include "host/State.h"

namespace platform::reducemotion {

bool isOn() {
    const auto value = host::get("reduceMotion");
    return value && value->is_boolean() && value->get<bool>();
}

}  // namespace platform::reducemotion
