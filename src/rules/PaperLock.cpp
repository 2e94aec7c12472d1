/*
 * Carries the lock between its value, its JSON object and a hash, and snaps grey levels to the
 * fixed steps.
 */
#include "rules/PaperLock.h"

#include "rules/JsonForm.h"
#include "rules/ValueHash.h"

double PaperLock::snapGray(bool locked, double level) {
    if (!locked) return 1.0;
    const double x = level + 0.001;
    // Starting from the lowest step covers levels below them all: 0.1 returns 0.25.
    double result = graySteps.front();
    for (double step : graySteps) {
        // The steps ascend, so the last match is the largest: 0.7495 becomes 0.7505 and returns
        // 0.75.
        if (step <= x) result = step;
    }
    return result;
}

nlohmann::ordered_json PaperLock::toJson() const {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["grayMin"] = grayMin;
    return j;
}

JsonResult<PaperLock> PaperLock::fromJson(const nlohmann::ordered_json& value,
                                          const std::string& path) {
    JsonForm::ObjectReader r(value, path);
    PaperLock v;
    r.real("grayMin", v.grayMin);
    // An error replaces the half-filled value.
    if (r.failed()) return r.error();
    return v;
}

JsonResult<std::string> PaperLock::encode() const {
    return JsonForm::write(toJson());
}

JsonResult<PaperLock> PaperLock::decode(std::string_view text) {
    return JsonForm::decode<PaperLock>(text);
}

std::size_t PaperLock::hashValue() const {
    std::size_t seed = 0;
    ValueHash::add(seed, grayMin);
    return seed;
}
