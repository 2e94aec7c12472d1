#pragma once
// CoreFoundation preferences for the current user: any application's domain, in the current-host
// scope (Preferences/ByHost/<app>.<host uuid>.plist) or the any-host scope
// (Preferences/<app>.plist). The global domain is kAnyApplication.
#include <optional>
#include <string>

#include "platform/Plist.h"

namespace platform::cfprefs {

inline constexpr const char* kAnyApplication = ".GlobalPreferences";

enum class Host { Current, Any };

std::optional<plist::Value> copyValue(const std::string& key, const std::string& application,
                                      Host host);
// nullopt removes the key.
void setValue(const std::string& key, const std::optional<plist::Value>& value,
              const std::string& application, Host host);
// Writes are durable already; always true.
bool synchronize(const std::string& application, Host host);

}  // namespace platform::cfprefs
