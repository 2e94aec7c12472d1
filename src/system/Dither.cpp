/*
 * Switches and reads two boolean properties on the registry services of one class. No service list
 * is kept between calls, so each call works on the services present at that moment. Both state
 * readers share one OR loop and differ only in the key and the filter. Uniformity uses the same
 * filter for support, writing and reading, so the three agree on which services count.
 */
#include "system/Dither.h"

#include <string>

#include "platform/IOKit.h"

namespace {

namespace iokit = platform::iokit;

constexpr const char* kServiceClass = "IOMobileFramebufferAP";
constexpr const char* kDitherKey = "enableDither";
constexpr const char* kUniformityKey = "uniformity2D";

std::optional<std::vector<iokit::Service>> services() {
    return iokit::matchingServices(kServiceClass);
}

// A built-in panel unless "external" is the boolean true.
bool isInternal(iokit::Service service) {
    auto external = iokit::property(service, "external");
    if (!external) return true;
    const bool* b = external->asBool();
    // Only a boolean true makes a service external; a value of another kind counts as internal, as
    // an absent one does.
    return !b || !*b;
}

bool hasUniformity(iokit::Service service) {
    // Only presence is tested, so writing never adds the key to a service that lacks it.
    return isInternal(service) && iokit::property(service, kUniformityKey).has_value();
}

// OR over the boolean values of `key`; other kinds are unreadable and skipped.
template <typename Filter>
std::optional<bool> readAny(const char* key, Filter include) {
    auto list = services();
    if (!list) return std::nullopt;
    std::optional<bool> result;
    for (iokit::Service service : *list) {
        if (!include(service)) continue;
        auto value = iokit::property(service, key);
        if (!value) continue;
        // A false followed by a true gives true, and a later false keeps it; without one boolean
        // the result stays nullopt, which is not the same as false.
        if (const bool* b = value->asBool()) result = *b || result.value_or(false);
    }
    return result;
}

}  // namespace

namespace Dither {

bool isSupported() {
    auto list = services();
    return list && !list->empty();
}

void setEnabled(bool enabled) {
    auto list = services();
    if (!list) return;
    for (iokit::Service service : *list) iokit::setProperty(service, kDitherKey, enabled);
}

std::optional<bool> isEnabled() {
    return readAny(kDitherKey, [](iokit::Service) { return true; });
}

}  // namespace Dither

namespace Uniformity {

bool isSupported() {
    auto list = services();
    if (!list) return false;
    for (iokit::Service service : *list) {
        if (hasUniformity(service)) return true;
    }
    return false;
}

void setEnabled(bool enabled) {
    auto list = services();
    if (!list) return;
    for (iokit::Service service : *list) {
        if (hasUniformity(service)) iokit::setProperty(service, kUniformityKey, enabled);
    }
}

std::optional<bool> isEnabled() {
    return readAny(kUniformityKey, hasUniformity);
}

}  // namespace Uniformity
