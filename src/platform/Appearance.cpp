/*
 * Asks the state on each call and keeps no copy; only the exact lowercase string "dark" counts.
 */
#include "platform/Appearance.h"

#include "host/State.h"

namespace platform::appearance {

bool isDark() {
    const auto value = host::get("appearance");
    return value && value->is_string() && value->get<std::string>() == "dark";
}

}  // namespace platform::appearance
