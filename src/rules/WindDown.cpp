/*
 * Moves the wind-down settings between the struct, its JSON object and a hash. The ordered JSON
 * object keeps the keys in the order in which toJson assigns them.
 */
#include "rules/WindDown.h"

#include "rules/JsonForm.h"
#include "rules/ValueHash.h"

nlohmann::ordered_json WindDown::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["enabled"] = enabled;
    // Minutes go out as stored; start may be larger than end, as with the defaults 1320 and 390,
    // where the period crosses midnight.
    j["start"] = start;
    j["end"] = end;
    j["mode"] = mode;
    j["grayscale"] = grayscale;
    j["dnd"] = dnd;
    j["brightness"] = brightness;
    j["onlyAllowed"] = onlyAllowed;
    j["allowed"] = allowed;
    return j;
}

JsonResult<WindDown> WindDown::fromJson(const nlohmann::ordered_json& value,
                                        const std::string& path) {
    JsonForm::ObjectReader r(value, path);
    WindDown v;
    r.boolean("enabled", v.enabled);
    r.integer("start", v.start);
    r.integer("end", v.end);
    r.text("mode", v.mode);
    r.boolean("grayscale", v.grayscale);
    r.boolean("dnd", v.dnd);
    r.real("brightness", v.brightness);
    r.boolean("onlyAllowed", v.onlyAllowed);
    r.texts("allowed", v.allowed);
    // One check covers all nine reads, so no partly read settings leave this function.
    if (r.failed()) return r.error();
    return v;
}

JsonResult<std::string> WindDown::encode() const {
    return JsonForm::write(toJson());
}

JsonResult<WindDown> WindDown::decode(std::string_view text) {
    return JsonForm::decode<WindDown>(text);
}

std::size_t WindDown::hashValue() const {
    std::size_t seed = 0;
    ValueHash::add(seed, enabled);
    ValueHash::add(seed, start);
    ValueHash::add(seed, end);
    ValueHash::add(seed, mode);
    ValueHash::add(seed, grayscale);
    ValueHash::add(seed, dnd);
    ValueHash::add(seed, brightness);
    ValueHash::add(seed, onlyAllowed);
    // The list's size and then its entries are mixed in order; the same entries in another order
    // also compare unequal.
    ValueHash::add(seed, allowed);
    return seed;
}
