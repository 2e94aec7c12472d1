/*
 * Gives each domain a handle that holds just its name. Reads load the domain's file and changes go
 * through update(), so handles of the same name work on the same data.
 */
#include "platform/Defaults.h"

#include "host/Root.h"
#include "platform/Bundle.h"
#include "platform/PlistFile.h"

namespace platform {

namespace {

std::filesystem::path fileOf(const std::string& domain) {
    return host::preferencesDir() / (domain + ".plist");
}

}  // namespace

Defaults Defaults::standard() {
    if (auto identifier = bundle::mainIdentifier();
        identifier && plistfile::isFileName(*identifier))
        return Defaults(*identifier);
    // Reached without an identifier or with one that cannot be a file name; an executable name
    // failing the same test ends in the domain "unknown".
    std::string name = bundle::executablePath().filename().string();
    return Defaults(plistfile::isFileName(name) ? name : "unknown");
}

std::optional<Defaults> Defaults::suite(const std::string& name) {
    if (name == ".GlobalPreferences" || name == "NSGlobalDomain") return std::nullopt;
    if (!plistfile::isFileName(name)) return std::nullopt;
    return Defaults(name);
}

std::optional<plist::Value> Defaults::object(const std::string& key) const {
    auto dict = plistfile::read(fileOf(domain_));
    auto it = dict.find(key);
    if (it == dict.end()) return std::nullopt;
    return std::move(it->second);
}

plist::Dict Defaults::dictionaryRepresentation() const {
    return plistfile::read(fileOf(domain_));
}

void Defaults::set(const std::string& key, plist::Value value) {
    // The lambda moves value out, so it is good for one run. A change that depends on the stored
    // value belongs in a single update(), since another writer may come between object() and
    // set().
    update([&](plist::Dict& d) { d.insert_or_assign(key, std::move(value)); });
}

void Defaults::remove(const std::string& key) {
    update([&](plist::Dict& d) { d.erase(key); });
}

void Defaults::update(const std::function<void(plist::Dict&)>& change) {
    plistfile::update(fileOf(domain_), change);
}

}  // namespace platform
