#pragma once
// The I/O registry: services matched by class name, their typed properties read and written.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/Plist.h"

namespace platform::iokit {

// A registry entry's identity; stable while the entry exists.
using Service = std::uint64_t;
using Return = std::int32_t;
inline constexpr Return kSuccess = 0;
inline constexpr Return kNotFound = -536870160;  // the not-found status a write to a gone entry gets

// IOServiceGetMatchingServices(kIOMainPortDefault, IOServiceMatching(className)), in registry
// order. nullopt when the lookup itself fails; an empty list when nothing matches.
std::optional<std::vector<Service>> matchingServices(const std::string& className);
// IORegistryEntryCreateCFProperty: nullopt when the service has no such property.
std::optional<plist::Value> property(Service service, const std::string& key);
// IORegistryEntrySetCFProperty.
Return setProperty(Service service, const std::string& key, const plist::Value& value);

}  // namespace platform::iokit
