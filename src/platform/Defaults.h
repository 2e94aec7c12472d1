#pragma once
// User defaults: one property-list file per domain under the simulated Mac's Preferences/.
// Every write is a locked read-modify-write with an atomic replace, so it is on disk when the
// call returns (a process killed right after it keeps the value) and no concurrent writer's
// update is lost. Every read sees what other processes wrote.
#include <functional>
#include <optional>
#include <string>

#include "platform/Plist.h"

namespace platform {

class Defaults {
public:
    // The process's standard defaults: its main bundle identifier, or its executable's name
    // when it has none.
    static Defaults standard();
    // The suite of that name; absent for a name that cannot be a suite (empty, or the global
    // domain). A suite named after the process's own bundle identifier is its standard store.
    static std::optional<Defaults> suite(const std::string& name);

    const std::string& domain() const { return domain_; }

    std::optional<plist::Value> object(const std::string& key) const;
    plist::Dict dictionaryRepresentation() const;

    void set(const std::string& key, plist::Value value);
    void remove(const std::string& key);
    // Several changes in one locked read-modify-write.
    void update(const std::function<void(plist::Dict&)>& change);

    // Writes are durable already; kept so call sites read like the system's. Always true.
    bool synchronize() const { return true; }

    friend bool operator==(const Defaults&, const Defaults&) = default;

private:
    explicit Defaults(std::string domain) : domain_(std::move(domain)) {}
    std::string domain_;
};

}  // namespace platform
