#pragma once
// The alert shown instead of starting while the maker's full application ("app.mirl.Home"),
// which has the paper screen built in, is running. Its second button takes the main
// application's login item off the login items; a refusal is ignored.
#include <string>
#include <vector>

#include "platform/LoginItem.h"

namespace HomeAlert {

inline constexpr const char* homeIdentifier = "app.mirl.Home";
inline constexpr const char* messageText = "Mirl is already running";
inline constexpr const char* informativeText =
    "The full Mirl has the paper screen built in, so Mirl Tove stays closed while it's open. "
    "Quit Mirl to use Mirl Tove instead.";
inline constexpr const char* okTitle = "OK";
inline constexpr const char* dontOpenTitle = "Don't Open Mirl Tove at Login";

// The buttons, in order: the second only while the login item is enabled.
std::vector<std::string> buttons(platform::loginitem::Status loginItem);

// Shows the alert modally (the application object must exist) and, when the second button was
// chosen, unregisters the login item. Returns whether it did. A SIGTERM (blocked since launch)
// closes the alert as its first button would: nothing else has started that needs a quit path.
bool run();

}  // namespace HomeAlert
