#pragma once
// Backlight levels of the displays through the private DisplayServices framework, opened by path
// at run time, and the list of online displays. Missing framework or functions: no level is
// read and nothing is set, silently.
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/CoreGraphics.h"
#include "platform/Forms.h"
#include "platform/Loader.h"

namespace DisplayServices {

using Display = platform::cg::DirectDisplayID;

// The process-wide lookups, made once on first use (thread-safe); a failure is remembered and
// never retried. nullptr when the framework or the symbol is missing.
platform::loader::Library* handle();
platform::forms::DisplayServicesGetBrightness getBrightnessFn();
platform::forms::DisplayServicesSetBrightness setBrightnessFn();

// The display's backlight level (0 darkest .. 1 full), or nullopt when it cannot be read.
std::optional<float> brightness(Display display);
// Sets the level as given (no clamping, no read-back).
void setBrightness(Display display, float level);
// The online displays in the order the system lists them.
std::vector<Display> onlineDisplays();

// The same over a given CGGetOnlineDisplayList, so a failing call can be tried.
using DisplayListFn = platform::cg::Error (*)(std::uint32_t maxDisplays, Display* displays,
                                              std::uint32_t* count);
std::vector<Display> onlineDisplays(DisplayListFn list);

}  // namespace DisplayServices

namespace Recovery {

// The online displays whose backlight level can be read, in online order; empty when the
// framework cannot be used.
std::vector<DisplayServices::Display> brightnessDisplays();

}  // namespace Recovery
