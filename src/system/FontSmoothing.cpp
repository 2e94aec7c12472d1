#include "system/FontSmoothing.h"

#include <cstdint>
#include <string>

#include "platform/CFPreferences.h"

namespace FontSmoothing {

namespace {

namespace cfprefs = platform::cfprefs;
using cfprefs::Host;

std::optional<plist::Value> globalValue(Host host) {
    return cfprefs::copyValue(key, cfprefs::kAnyApplication, host);
}

// Writes always go to the current host; nullopt removes the key.
void writeGlobal(const std::optional<plist::Value>& value) {
    cfprefs::setValue(key, value, cfprefs::kAnyApplication, Host::Current);
    cfprefs::synchronize(cfprefs::kAnyApplication, Host::Current);
}

std::optional<plist::Dict> savedDictionary(const platform::Defaults& suite) {
    auto value = suite.object(savedKey);
    if (!value) return std::nullopt;
    if (const plist::Dict* dict = value->asDict()) return *dict;
    return std::nullopt;
}

std::optional<plist::Value> savedValue(const plist::Dict& saved) {
    auto it = saved.find("value");
    if (it == saved.end()) return std::nullopt;
    return it->second;
}

// A string of an optional sign and ASCII digits is 0 exactly when every digit is 0; such a
// string is always within the 64-bit range, so no range check can change the answer.
bool isZeroText(const std::string& text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        if (text[i] != '0') return false;
    }
    return true;
}

}  // namespace

platform::Defaults suite() {
    static const platform::Defaults store = [] {
        if (auto opened = platform::Defaults::suite(suiteName)) return *opened;
        return platform::Defaults::standard();
    }();
    return store;
}

bool isZero(const std::optional<plist::Value>& value) {
    if (!value) return false;
    if (const std::int64_t* i = value->asInteger()) return *i == 0;
    // The integer value of a real truncates toward zero; NaN has none.
    if (const double* d = value->asReal()) return *d > -1.0 && *d < 1.0;
    if (const std::string* s = value->asString()) return isZeroText(*s);
    return false;
}

bool isDisabled() {
    auto value = globalValue(Host::Current);
    if (!value) value = globalValue(Host::Any);
    return isZero(value);
}

void apply(platform::Defaults suite, platform::Defaults standard) {
    // The first prior value must survive repeated applies and crashes.
    if (!savedDictionary(suite)) {
        plist::Dict saved;
        if (auto current = globalValue(Host::Current)) saved["value"] = *current;
        suite.set(savedKey, saved);
        suite.synchronize();
    }
    if (!isDisabled()) writeGlobal(plist::Value(0));
    standard.set(key, plist::Value(0));
}

void set(bool disabled, platform::Defaults suite, platform::Defaults standard) {
    suite.set(settingKey, disabled);
    if (disabled) {
        apply(suite, standard);
        return;
    }
    std::optional<plist::Value> saved;
    if (auto dict = savedDictionary(suite)) saved = savedValue(*dict);
    suite.remove(savedKey);
    standard.remove(key);
    if (isDisabled()) writeGlobal(isZero(saved) ? std::nullopt : saved);
    // An any-host 0 still shows through the removed current-host key: the user asked for on.
    if (isDisabled()) writeGlobal(plist::Value(2));
    suite.synchronize();
}

void applySaved(platform::Defaults suite, platform::Defaults standard) {
    auto choice = suite.object(settingKey);
    if (choice && plist::exactBool(*choice).value_or(false)) {
        apply(suite, standard);
    } else {
        restore(suite);
    }
}

void restore(platform::Defaults suite) {
    auto saved = savedDictionary(suite);
    if (!saved) return;
    // A non-zero value means someone switched smoothing back meanwhile; theirs wins.
    if (isZero(globalValue(Host::Current))) writeGlobal(savedValue(*saved));
    suite.remove(savedKey);
    suite.synchronize();
}

void restoreIfStale(platform::Defaults suite, plist::Date now) {
    if (lastApplied && now.secondsSince2001 < lastApplied->secondsSince2001 + 120) return;
    restore(suite);
}

}  // namespace FontSmoothing
