#pragma once
// The accessibility display filters (MediaAccessibility's preference functions, looked up by
// name) and Night Shift (CoreBrightness's CBBlueLightClient, reached by selector). Every missing
// function, class or selector is skipped silently; nothing here reports an error.
#include <cstdint>
#include <optional>

#include "platform/Forms.h"
#include "platform/Loader.h"
#include "platform/ObjC.h"
#include "platform/Plist.h"

namespace SystemColor {

namespace forms = platform::forms;

// The lowest grayscale-correction intensity apply() writes; the highest is 1.
inline constexpr double minGray = 0.25;

// MediaAccessibility, opened once per process; nullptr when it is not there.
platform::loader::Library* library();

// The fourteen display-filter functions, each looked up once per process; nullptr when the
// framework or the symbol is missing.
forms::MASetCategoryEnabled setCategoryEnabledFn();
forms::MAGetCategoryEnabled getCategoryEnabledFn();
forms::MASetType setTypeFn();
forms::MAGetType getTypeFn();
forms::MASetIntensity setWarmthFn();
forms::MAGetIntensity getWarmthFn();
forms::MASetIntensity setReduceWhitePointFn();
forms::MAGetIntensity getReduceWhitePointFn();
forms::MASetIntensity setSingleColorHueFn();
forms::MAGetIntensity getSingleColorHueFn();
forms::MASetIntensity setSingleColorIntensityFn();
forms::MAGetIntensity getSingleColorIntensityFn();
forms::MASetIntensity setGrayscaleIntensityFn();
forms::MAGetIntensity getGrayscaleIntensityFn();

// Any symbol of the framework by name; nullptr when absent.
void* symbol(const char* name);

// The one Night Shift client of the process; nullptr when CoreBrightness or its class is missing.
platform::objc::Id blueLight();

// The four main setters (category, type, warmth, reduce white point) were all found.
bool isAvailable();

// The filter state apply() puts in force. red wins over grayscale: the red single-colour filter
// takes the colour-filter slot. warmth and whitePoint are written as given; grayLevel is clamped
// to minGray...1.
struct Look {
    bool grayscale = false;
    bool red = false;
    double warmth = 0;
    double whitePoint = 0;
    double grayLevel = 1;
    friend bool operator==(const Look&, const Look&) = default;
};

// Puts the filters into the wanted state, writing category switches only when they differ.
void apply(const Look& look);

// strength at or below 0.001 only switches Night Shift off.
void setNightShift(float strength);

struct NightShiftStatus {
    bool enabled = false;
    std::uint32_t mode = 0;  // 0: no schedule
    float strength = 0;
    friend bool operator==(const NightShiftStatus&, const NightShiftStatus&) = default;
};
std::optional<NightShiftStatus> nightShiftStatus();

// Keys: "cat1" "cat3" "cat4" (boolean), "type1" (integer), "warmth" "reduce" "hue" "tintAmt"
// "grayAmt" (real), "nsEnabled" (boolean), "nsStrength" (real), "dither" "uniformity"
// (boolean); each present only when its source could be read.
plist::Dict snapshot();
// Whether `d` is what snapshot() writes on this system: each member whose source can be read
// here is present, every member has its kind (the exact number conversions of plist::exact*
// allowed) and a finite value, and there is nothing else.
bool isSnapshot(const plist::Dict& d);
// An absent or empty dictionary resets.
void restore(const std::optional<plist::Dict>& snapshot);
void reset();
void restoreNightShift(const plist::Dict& snapshot);

}  // namespace SystemColor
