/*
 * Answers service lookups and property reads and writes from the simulated Mac's state, and
 * records each call even when it then fails. Reads convert JSON to property-list values; writes
 * convert the other way first and then edit the entry inside one host::update. Both conversions
 * are all or nothing, so a single element without a counterpart fails the whole value.
 */
#include "platform/IOKit.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "host/Calls.h"
#include "host/State.h"
#include "host/Values.h"

// The registry is the state's "framebuffers": each entry's "id" is its service, "class" its class
// name, "properties" its properties. A JSON kind maps to one property-list kind and back: boolean,
// integer, real, string, array, object as dictionary. Dates and data have no JSON kind, so such a
// property cannot be set here.

namespace platform::iokit {
namespace {

using host::Json;
namespace values = host::values;

constexpr Return kBadArgument = -536870206;

// Recurses through arrays and objects. A JSON null has no property-list kind and ends in the
// default case, so [1, null] gives nullopt, not a shorter array.
std::optional<plist::Value> toPlist(const Json& j) {
    switch (j.type()) {
        case Json::value_t::boolean:
            return plist::Value(j.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            if (auto i = values::integer(&j)) return plist::Value(*i);
            return std::nullopt;
        case Json::value_t::number_float:
            return plist::Value(j.get<double>());
        case Json::value_t::string:
            return plist::Value(j.get<std::string>());
        case Json::value_t::array: {
            plist::Array array;
            for (const Json& e : j) {
                auto v = toPlist(e);
                if (!v) return std::nullopt;
                array.push_back(std::move(*v));
            }
            return plist::Value(std::move(array));
        }
        case Json::value_t::object: {
            plist::Dict dict;
            for (auto it = j.begin(); it != j.end(); ++it) {
                auto v = toPlist(it.value());
                if (!v) return std::nullopt;
                dict.emplace(it.key(), std::move(*v));
            }
            return plist::Value(std::move(dict));
        }
        default:
            return std::nullopt;
    }
}

std::optional<Json> toJson(const plist::Value& v) {
    switch (v.kind()) {
        case plist::Kind::Boolean:
            return Json(*v.asBool());
        case plist::Kind::Integer:
            return Json(*v.asInteger());
        case plist::Kind::Real:
            // JSON has no NaN or infinity, so such a real is refused here, and with it any array
            // or dictionary around it.
            if (!std::isfinite(*v.asReal())) return std::nullopt;
            return Json(*v.asReal());
        case plist::Kind::String:
            return Json(*v.asString());
        case plist::Kind::Array: {
            Json array = Json::array();
            for (const plist::Value& e : *v.asArray()) {
                auto j = toJson(e);
                if (!j) return std::nullopt;
                array.push_back(std::move(*j));
            }
            return array;
        }
        case plist::Kind::Dictionary: {
            Json object = Json::object();
            for (const auto& [key, e] : *v.asDict()) {
                auto j = toJson(e);
                if (!j) return std::nullopt;
                object[key] = std::move(*j);
            }
            return object;
        }
        case plist::Kind::Date:
        case plist::Kind::Data:
            break;
    }
    return std::nullopt;
}

// The sign is checked before the cast: an id of -1 would otherwise turn into 18446744073709551615
// and could match a real Service value.
bool isService(const Json& entry, Service service) {
    auto id = values::integer(values::member(entry, "id"));
    return id && *id >= 0 && static_cast<Service>(*id) == service;
}

}  // namespace

std::optional<std::vector<Service>> matchingServices(const std::string& className) {
    host::calls::record("IOServiceGetMatchingServices", {className});
    const Json state = host::read();
    // A failed lookup is told apart from an empty result: nullopt here, an empty vector when the
    // list is missing or nothing matches.
    if (values::boolean(values::member(state, "registryLookupFails")) == true) return std::nullopt;
    std::vector<Service> services;
    const Json* framebuffers = values::member(state, "framebuffers");
    if (!framebuffers || !framebuffers->is_array()) return services;
    for (const Json& entry : *framebuffers) {
        const std::string* cls = values::string(values::member(entry, "class"));
        auto id = values::integer(values::member(entry, "id"));
        // An entry without a string class or a non-negative integer id is skipped, and the rest
        // keep their order in the state.
        if (cls && *cls == className && id && *id >= 0)
            services.push_back(static_cast<Service>(*id));
    }
    return services;
}

std::optional<plist::Value> property(Service service, const std::string& key) {
    host::calls::record("IORegistryEntryCreateCFProperty", {service, key});
    const auto stored = host::get("framebuffers");
    if (!stored || !stored->is_array()) return std::nullopt;
    for (const Json& entry : *stored) {
        if (!isService(entry, service)) continue;
        const Json* value = values::member(values::member(entry, "properties"), key);
        // The first entry with this id decides, and later ones are not searched. A value that
        // toPlist cannot convert reads the same as a missing property.
        return value ? toPlist(*value) : std::nullopt;
    }
    return std::nullopt;
}

Return setProperty(Service service, const std::string& key, const plist::Value& value) {
    auto json = toJson(value);
    // Recorded before the refusal below, so the call log also shows writes whose value had no JSON
    // form, with a placeholder in its place.
    host::calls::record("IORegistryEntrySetCFProperty",
                        {service, key, json ? *json : Json("<no JSON form>")});
    if (!json) return kBadArgument;
    Return status = kNotFound;
    try {
        // Set inside the change but copied to status only after update returns, so a write that
        // throws after the entry was edited is not reported as kSuccess.
        Return result = kNotFound;
        host::update([&](Json& state) {
            // Asking contains first matters because operator[] on a mutable object inserts a
            // missing key: a write to an unknown service would otherwise add a null "framebuffers"
            // to the state.
            Json* framebuffers = state.is_object() && state.contains("framebuffers")
                                     ? &state["framebuffers"]
                                     : nullptr;
            if (!framebuffers || !framebuffers->is_array()) return;
            for (Json& entry : *framebuffers) {
                if (!isService(entry, service)) continue;
                // Replaces whatever the key held before, even a value of another kind.
                values::objectAt(entry, "properties")[key] = *json;
                result = kSuccess;
                return;
            }
        });
        status = result;
    } catch (const std::exception&) {
        status = kBadArgument;  // the simulated Mac could not be written; nothing was set
    }
    return status;
}

}  // namespace platform::iokit
