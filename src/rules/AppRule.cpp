/*
 * Converts a rule to and from JSON and hashes it. Encoding and decoding go through toJson() and
 * fromJson(), so both must name the same keys, and a new field belongs in each of them and in the
 * hash.
 */
#include "rules/AppRule.h"

#include "rules/JsonForm.h"
#include "rules/ValueHash.h"

nlohmann::ordered_json AppRule::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["id"] = id;
    j["name"] = name;
    // An absent optional leaves its key out instead of writing null; fromJson() reads both forms
    // as absent.
    if (dailyMinutes) j["dailyMinutes"] = *dailyMinutes;
    j["blockAlways"] = blockAlways;
    j["blockInFocus"] = blockInFocus;
    j["blockInWindDown"] = blockInWindDown;
    if (blockFrom) j["blockFrom"] = *blockFrom;
    if (blockTo) j["blockTo"] = *blockTo;
    return j;
}

JsonResult<AppRule> AppRule::fromJson(const nlohmann::ordered_json& value,
                                      const std::string& path) {
    JsonForm::ObjectReader r(value, path);
    AppRule v;
    r.text("id", v.id);
    r.text("name", v.name);
    r.integer("dailyMinutes", v.dailyMinutes);
    r.boolean("blockAlways", v.blockAlways);
    r.boolean("blockInFocus", v.blockInFocus);
    r.boolean("blockInWindDown", v.blockInWindDown);
    r.integer("blockFrom", v.blockFrom);
    r.integer("blockTo", v.blockTo);
    // The reader keeps the first error and skips later reads, so one check after all fields is
    // enough.
    if (r.failed()) return r.error();
    return v;
}

JsonResult<std::string> AppRule::encode() const {
    return JsonForm::write(toJson());
}

JsonResult<AppRule> AppRule::decode(std::string_view text) {
    return JsonForm::decode<AppRule>(text);
}

// Covers the fields the defaulted operator== compares, in a fixed order.
std::size_t AppRule::hashValue() const {
    std::size_t seed = 0;
    ValueHash::add(seed, id);
    ValueHash::add(seed, name);
    ValueHash::add(seed, dailyMinutes);
    ValueHash::add(seed, blockAlways);
    ValueHash::add(seed, blockInFocus);
    ValueHash::add(seed, blockInWindDown);
    ValueHash::add(seed, blockFrom);
    ValueHash::add(seed, blockTo);
    return seed;
}
