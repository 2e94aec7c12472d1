/*
 * Converts one site rule to and from a JSON object with four keys, and hashes the same four
 * fields. The key names in toJson and fromJson must stay paired, or a written rule no longer reads
 * back.
 */
#include "rules/SiteRule.h"

#include "rules/JsonForm.h"
#include "rules/ValueHash.h"

nlohmann::ordered_json SiteRule::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["host"] = host;
    j["blockAlways"] = blockAlways;
    j["blockInFocus"] = blockInFocus;
    j["blockInWindDown"] = blockInWindDown;
    return j;
}

JsonResult<SiteRule> SiteRule::fromJson(const nlohmann::ordered_json& value,
                                        const std::string& path) {
    JsonForm::ObjectReader r(value, path);
    SiteRule v;
    r.text("host", v.host);
    r.boolean("blockAlways", v.blockAlways);
    r.boolean("blockInFocus", v.blockInFocus);
    r.boolean("blockInWindDown", v.blockInWindDown);
    // The reader holds the failure until here, so v is never returned after a failed read.
    if (r.failed()) return r.error();
    return v;
}

JsonResult<std::string> SiteRule::encode() const {
    return JsonForm::write(toJson());
}

JsonResult<SiteRule> SiteRule::decode(std::string_view text) {
    return JsonForm::decode<SiteRule>(text);
}

std::size_t SiteRule::hashValue() const {
    std::size_t seed = 0;
    // Fields are mixed in order, so moving a line changes the hash.
    ValueHash::add(seed, host);
    ValueHash::add(seed, blockAlways);
    ValueHash::add(seed, blockInFocus);
    ValueHash::add(seed, blockInWindDown);
    return seed;
}
