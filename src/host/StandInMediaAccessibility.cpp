// MediaAccessibility's display-filter preferences: the state's "filters".
#include <climits>
#include <cmath>
#include <optional>
#include <string>
#include <type_traits>

#include "host/Calls.h"
#include "host/Frameworks.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Forms.h"

namespace host::frameworks {
namespace {

namespace forms = platform::forms;

// Category numbers are object keys, not array indices: category 1 of "types" is looked up as
// "filters.types.1". The result is empty when a step of that path is absent.
std::optional<Json> filter(const char* group, int category) {
    return host::get(std::string("filters.") + group + "." + std::to_string(category));
}

void setCategoryEnabled(int category, bool enabled) {
    guarded("MADisplayFilterPrefSetCategoryEnabled", [&] {
        calls::record("MADisplayFilterPrefSetCategoryEnabled", {category, enabled});
        host::update([&](Json& state) {
            // Writes the slot that filter() reads back, so the two key names and the text form of
            // the number must stay the same in both.
            values::objectAt(values::objectAt(state, "filters"),
                             "categories")[std::to_string(category)] = enabled;
        });
    });
}

bool getCategoryEnabled(int category) {
    bool enabled = false;
    guarded("MADisplayFilterPrefGetCategoryEnabled", [&] {
        calls::record("MADisplayFilterPrefGetCategoryEnabled", {category});
        auto value = filter("categories", category);
        // An absent entry is passed on as null, and whatever does not read as a boolean counts as
        // disabled.
        enabled = values::boolean(value ? &*value : nullptr).value_or(false);
    });
    return enabled;
}

void setType(int category, int type) {
    guarded("MADisplayFilterPrefSetType", [&] {
        calls::record("MADisplayFilterPrefSetType", {category, type});
        host::update([&](Json& state) {
            values::objectAt(values::objectAt(state, "filters"),
                             "types")[std::to_string(category)] = type;
        });
    });
}

int getType(int category) {
    int type = 0;
    guarded("MADisplayFilterPrefGetType", [&] {
        calls::record("MADisplayFilterPrefGetType", {category});
        auto stored = filter("types", category);
        auto value = values::integer(stored ? &*stored : nullptr);
        // The stored integer may be wider than int. One outside the range leaves `type` at 0
        // rather than being cut to some other number.
        if (value && *value >= INT_MIN && *value <= INT_MAX) type = static_cast<int>(*value);
    });
    return type;
}

// One intensity of "filters": its key and the names of its two functions.
struct Intensity {
    // Also the last step of the path getIntensity() builds, so it must hold no '.' or '['.
    const char* key;
    // Serves as the exported symbol's name and as the name the call is recorded under.
    const char* setter;
    const char* getter;
};

// These constants have static storage, which lets a reference to one be a template argument below.
constexpr Intensity kWarmth{"warmth", "MADisplayFilterPrefSetWarmthIntensity",
                            "MADisplayFilterPrefGetWarmthIntensity"};
constexpr Intensity kReduceWhitePoint{"reduceWhitePoint",
                                      "MADisplayFilterPrefSetReduceWhitePointIntensity",
                                      "MADisplayFilterPrefGetReduceWhitePointIntensity"};
constexpr Intensity kSingleColorHue{"singleColorHue", "MADisplayFilterPrefSetSingleColorHue",
                                    "MADisplayFilterPrefGetSingleColorHue"};
constexpr Intensity kSingleColorIntensity{"singleColorIntensity",
                                          "MADisplayFilterPrefSetSingleColorIntensity",
                                          "MADisplayFilterPrefGetSingleColorIntensity"};
constexpr Intensity kGrayscale{"grayscaleIntensity",
                               "MADisplayFilterPrefSetGrayscaleCorrectionIntensity",
                               "MADisplayFilterPrefGetGrayscaleCorrectionIntensity"};

// The exported function may take only a double, so its Intensity is fixed at compile time. Each
// constant gives an instantiation with an address of its own.
template <const Intensity& I>
void setIntensity(double intensity) {
    guarded(I.setter, [&] {
        // Recorded before the finiteness check, so a call with NaN leaves a record but no change
        // to the state.
        calls::record(I.setter, {intensity});
        // JSON has no NaN or infinity; such a value is not stored.
        if (!std::isfinite(intensity)) return;
        host::update([&](Json& state) { values::objectAt(state, "filters")[I.key] = intensity; });
    });
}

template <const Intensity& I>
double getIntensity() {
    double intensity = 0;
    guarded(I.getter, [&] {
        calls::record(I.getter, Json::array());
        auto stored = host::get(std::string("filters.") + I.key);
        // An absent or non-numeric entry reads as 0.0 for grayscale too, although a fresh state
        // holds 1.0 there.
        intensity = values::number(stored ? &*stored : nullptr).value_or(0.0);
    });
    return intensity;
}

// address() drops the function's type, so these checks are what ties each signature to the one
// callers use. For the intensities one instantiation is enough, as the signature does not depend
// on `I`.
static_assert(std::is_same_v<decltype(&setCategoryEnabled), forms::MASetCategoryEnabled>);
static_assert(std::is_same_v<decltype(&getCategoryEnabled), forms::MAGetCategoryEnabled>);
static_assert(std::is_same_v<decltype(&setType), forms::MASetType>);
static_assert(std::is_same_v<decltype(&getType), forms::MAGetType>);
static_assert(std::is_same_v<decltype(&setIntensity<kWarmth>), forms::MASetIntensity>);
static_assert(std::is_same_v<decltype(&getIntensity<kWarmth>), forms::MAGetIntensity>);

template <typename F>
void* address(F* function) {
    return reinterpret_cast<void*>(function);
}

template <const Intensity& I>
void addIntensity(std::vector<Symbol>& symbols) {
    symbols.push_back({I.setter, address(&setIntensity<I>)});
    symbols.push_back({I.getter, address(&getIntensity<I>)});
}

}  // namespace

// Four functions are listed by hand and each Intensity adds a setter and a getter, 4 + 5 * 2 = 14
// symbols in all. An Intensity without its addIntensity() line here is not exported.
Framework mediaAccessibility() {
    std::vector<Symbol> symbols{
        {"MADisplayFilterPrefSetCategoryEnabled", address(&setCategoryEnabled)},
        {"MADisplayFilterPrefGetCategoryEnabled", address(&getCategoryEnabled)},
        {"MADisplayFilterPrefSetType", address(&setType)},
        {"MADisplayFilterPrefGetType", address(&getType)},
    };
    addIntensity<kWarmth>(symbols);
    addIntensity<kReduceWhitePoint>(symbols);
    addIntensity<kSingleColorHue>(symbols);
    addIntensity<kSingleColorIntensity>(symbols);
    addIntensity<kGrayscale>(symbols);
    // The last list, for Objective-C classes, is empty: this framework is plain functions.
    return {forms::kMediaAccessibilityPath, std::move(symbols), {}};
}

}  // namespace host::frameworks
