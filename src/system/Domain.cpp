/*
 * Resolves the settings store afresh on each call, caching nothing, and always ends with some
 * Defaults object.
 */
#include "system/Domain.h"

#include "platform/Bundle.h"

namespace Domain {

platform::Defaults open() {
    if (platform::bundle::mainIdentifier() == std::string(name)) {
        return platform::Defaults::standard();
    }
    if (auto suite = platform::Defaults::suite(name)) return *suite;
    return platform::Defaults::standard();
}

}  // namespace Domain
