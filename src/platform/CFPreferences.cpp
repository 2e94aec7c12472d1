/*
 * Maps an application name and a scope to one property-list file and reads or changes a single key
 * in it. Nothing is cached here: each read loads the file, and each write hands plistfile::update
 * a callback that edits the dictionary.
 */
#include "platform/CFPreferences.h"

#include "host/Root.h"
#include "platform/PlistFile.h"

namespace platform::cfprefs {

namespace {

std::optional<std::filesystem::path> fileOf(const std::string& application, Host host) {
    // A name that cannot be a file name gives no path; copyValue() then answers nullopt, and
    // setValue() returns without writing or reporting it.
    if (!plistfile::isFileName(application)) return std::nullopt;
    auto dir = host::preferencesDir();
    if (host == Host::Any) return dir / (application + ".plist");
    return dir / "ByHost" / (application + "." + host::kHostUUID + ".plist");
}

}  // namespace

std::optional<plist::Value> copyValue(const std::string& key, const std::string& application,
                                      Host host) {
    auto file = fileOf(application, host);
    if (!file) return std::nullopt;
    auto dict = plistfile::read(*file);
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    return std::move(it->second);
}

void setValue(const std::string& key, const std::optional<plist::Value>& value,
              const std::string& application, Host host) {
    auto file = fileOf(application, host);
    if (!file) return;
    plistfile::update(*file, [&](plist::Dict& d) {
        if (value)
            d.insert_or_assign(key, *value);
        else
            d.erase(key);
    });
}

bool synchronize(const std::string&, Host) {
    return true;
}

}  // namespace platform::cfprefs
