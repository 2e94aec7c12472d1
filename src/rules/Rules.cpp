/*
 * Turns the whole configuration into one JSON object and back, and folds it into one hash. Nested
 * rules write themselves through their own toJson, and the text forms go through JsonForm. A new
 * field joins the defaulted operator== by itself, but toJson, fromJson and hashValue each list
 * their fields by hand and must be extended with it.
 */
#include "rules/Rules.h"

#include "rules/JsonForm.h"
#include "rules/ValueHash.h"

nlohmann::ordered_json Rules::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    // Built as an array first, so an empty list is written as [] and not as null.
    nlohmann::ordered_json appList = nlohmann::ordered_json::array();
    for (const AppRule& a : apps) appList.push_back(a.toJson());
    nlohmann::ordered_json siteList = nlohmann::ordered_json::array();
    for (const SiteRule& s : sites) siteList.push_back(s.toJson());
    j["apps"] = std::move(appList);
    j["sites"] = std::move(siteList);
    j["windDown"] = windDown.toJson();
    j["lockSystemTools"] = lockSystemTools;
    j["blockOtherBrowsers"] = blockOtherBrowsers;
    j["keepAlive"] = keepAlive;
    j["unlockDelayMinutes"] = unlockDelayMinutes;
    j["graceMinutes"] = graceMinutes;
    j["gracePerDay"] = gracePerDay;
    if (paperLock) j["paperLock"] = paperLock->toJson();
    // The test is for presence, not value: a stored 0 is written as 0, and only an absent period
    // leaves the key out.
    if (resetMinutes) j["resetMinutes"] = *resetMinutes;
    return j;
}

JsonResult<Rules> Rules::fromJson(const nlohmann::ordered_json& value, const std::string& path) {
    JsonForm::ObjectReader r(value, path);
    Rules v;
    r.objects("apps", v.apps);
    r.objects("sites", v.sites);
    r.object("windDown", v.windDown);
    r.boolean("lockSystemTools", v.lockSystemTools);
    r.boolean("blockOtherBrowsers", v.blockOtherBrowsers);
    r.boolean("keepAlive", v.keepAlive);
    r.integer("unlockDelayMinutes", v.unlockDelayMinutes);
    r.integer("graceMinutes", v.graceMinutes);
    r.integer("gracePerDay", v.gracePerDay);
    r.object("paperLock", v.paperLock);
    r.integer("resetMinutes", v.resetMinutes);
    // Checked once after all the reads, so a caller gets a complete value or an error.
    if (r.failed()) return r.error();
    return v;
}

JsonResult<std::string> Rules::encode() const {
    return JsonForm::write(toJson());
}

JsonResult<Rules> Rules::decode(std::string_view text) {
    return JsonForm::decode<Rules>(text);
}

std::size_t Rules::hashValue() const {
    std::size_t seed = 0;
    ValueHash::add(seed, apps);
    ValueHash::add(seed, sites);
    ValueHash::add(seed, windDown);
    ValueHash::add(seed, lockSystemTools);
    ValueHash::add(seed, blockOtherBrowsers);
    ValueHash::add(seed, keepAlive);
    ValueHash::add(seed, unlockDelayMinutes);
    ValueHash::add(seed, graceMinutes);
    ValueHash::add(seed, gracePerDay);
    ValueHash::add(seed, paperLock);
    // An absent period mixes in just 0, while a present 0 mixes in 1 and then its hash, which
    // keeps the two apart.
    ValueHash::add(seed, resetMinutes);
    return seed;
}
