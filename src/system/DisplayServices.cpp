/*
 * Reads and sets backlight levels through functions looked up at run time, and lists the displays
 * they apply to. Both function lookups go through one library handle, opened on first use and then
 * shared. Reading and setting test the looked-up pointer before calling it, so a missing function
 * turns into nullopt or no action. The recovery list combines the display list with a trial read
 * of each display.
 */
#include "system/DisplayServices.h"

#include <algorithm>

namespace DisplayServices {

namespace forms = platform::forms;

// Function-local statics: created once, thread-safe, and a nullptr result is kept like any other,
// so a missing framework or symbol is never looked up again.
platform::loader::Library* handle() {
    static platform::loader::Library* const library =
        platform::loader::open(forms::kDisplayServicesPath, RTLD_NOW);
    return library;
}

forms::DisplayServicesGetBrightness getBrightnessFn() {
    static const auto fn = []() -> forms::DisplayServicesGetBrightness {
        platform::loader::Library* library = handle();
        if (library == nullptr) return nullptr;
        return reinterpret_cast<forms::DisplayServicesGetBrightness>(
            platform::loader::symbol(library, "DisplayServicesGetBrightness"));
    }();
    return fn;
}

forms::DisplayServicesSetBrightness setBrightnessFn() {
    static const auto fn = []() -> forms::DisplayServicesSetBrightness {
        platform::loader::Library* library = handle();
        if (library == nullptr) return nullptr;
        return reinterpret_cast<forms::DisplayServicesSetBrightness>(
            platform::loader::symbol(library, "DisplayServicesSetBrightness"));
    }();
    return fn;
}

std::optional<float> brightness(Display display) {
    const auto get = getBrightnessFn();
    if (get == nullptr) return std::nullopt;
    float level = 0;
    // A non-zero result means failure; the level is then dropped, since 0 would pass for a real
    // reading of the darkest setting.
    if (get(display, &level) != 0) return std::nullopt;
    return level;
}

void setBrightness(Display display, float level) {
    if (const auto set = setBrightnessFn()) set(display, level);
}

std::vector<Display> onlineDisplays() {
    return onlineDisplays(platform::cg::getOnlineDisplayList);
}

std::vector<Display> onlineDisplays(DisplayListFn list) {
    // Both counts start at 0: a call that fails without filling them in lists nothing.
    std::uint32_t count = 0;
    list(0, nullptr, &count);
    std::vector<Display> displays(count, 0);
    std::uint32_t listed = 0;
    list(count, displays.data(), &listed);
    // The second call may list fewer displays than the first counted: 3 counted and 2 listed
    // leaves 2 entries, without a trailing id of 0.
    displays.resize(std::min<std::size_t>(displays.size(), listed));
    return displays;
}

}  // namespace DisplayServices

namespace Recovery {

std::vector<DisplayServices::Display> brightnessDisplays() {
    std::vector<DisplayServices::Display> readable;
    for (const auto display : DisplayServices::onlineDisplays()) {
        const auto get = DisplayServices::getBrightnessFn();
        // The pointer is the same for every display, so no later one could be read either.
        if (get == nullptr) break;
        float level = 0;
        if (get(display, &level) == 0) readable.push_back(display);
    }
    return readable;
}

}  // namespace Recovery
