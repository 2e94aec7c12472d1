/*
 * Scans the table for an exact match with the stored name.
 */
#include "engine/Mode.h"

namespace Modes {

std::optional<Mode> fromRaw(std::string_view text) {
    for (const Row& r : rows)
        if (text == r.raw) return r.mode;
    return std::nullopt;
}

}  // namespace Modes
