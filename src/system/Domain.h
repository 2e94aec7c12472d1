#pragma once
// The settings domain "app.mirl.Screen", opened the same way in every process: the application
// (whose bundle identifier names the domain) uses its standard defaults, anything else (the
// guard, helpers) the suite of that name, so all of them read and write one store.
#include "platform/Defaults.h"

namespace Domain {

inline constexpr const char* name = "app.mirl.Screen";

// Standard defaults when the main bundle identifier is "app.mirl.Screen"; otherwise the suite of
// that name, falling back to the standard defaults when the suite cannot be opened.
platform::Defaults open();

}  // namespace Domain
