/*
 * Drives the display filters and Night Shift through C functions and Objective-C methods looked up
 * at run time, so an absent one is skipped rather than stopping the program from loading. apply
 * and setNightShift change the state; snapshot reads it into a dictionary, isSnapshot checks that
 * a stored dictionary has that shape, and restore writes it back or hands over to reset when there
 * is none. The library handle, the filter functions and the Night Shift client are resolved on
 * first use and then shared. A snapshot records whatever is set at that moment, so it has to be
 * taken before the first apply.
 */
#include "system/SystemColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "system/Dither.h"

namespace SystemColor {

namespace {

namespace loader = platform::loader;
namespace objc = platform::objc;

// Gray intensities closer than this count as equal in apply: with 0.5 wanted, a reported 0.501 is
// left alone and 0.503 is rewritten.
constexpr double kGrayTolerance = 0.002;
constexpr double kOnThreshold = 0.001;
// Night Shift strength is a float and is compared as one: 0.001f widened is above 0.001.
constexpr float kStrengthThreshold = 0.001f;

// The cast is unchecked: Form must match the real signature of the named function, or calling the
// result is undefined behaviour.
template <typename Form>
Form lookup(const char* name) {
    loader::Library* lib = library();
    return lib ? reinterpret_cast<Form>(loader::symbol(lib, name)) : nullptr;
}

// The selector when the client answers it, else nullptr.
objc::SEL answered(objc::Id client, const char* name) {
    if (!client) return nullptr;
    objc::SEL sel = objc::selectorFromString(name);
    return objc::respondsToSelector(client, sel) ? sel : nullptr;
}

// The implementation is called directly, without a message send, so Form must spell out the exact
// argument types and callers pass client and sel themselves as the first two arguments.
template <typename Form>
Form method(objc::Id client, objc::SEL sel) {
    return reinterpret_cast<Form>(objc::methodForSelector(client, sel));
}

// Sends one of the client's methods whose result is not used; skipped when not answered.
template <typename Form, typename... Args>
void send(const char* name, Args... args) {
    objc::Id client = blueLight();
    objc::SEL sel = answered(client, name);
    if (!sel) return;
    if (Form fn = method<Form>(client, sel)) fn(client, sel, args...);
}

// Writes a category switch only when the system reports something else (or cannot report).
void writeCategory(int category, bool wanted) {
    auto set = setCategoryEnabledFn();
    if (!set) return;
    auto get = getCategoryEnabledFn();
    if (!get || get(category) != wanted) set(category, wanted);
}

void setIfPresent(forms::MASetIntensity set, double value) {
    if (set) set(value);
}

const plist::Value* entry(const plist::Dict& d, const char* key) {
    auto it = d.find(key);
    return it == d.end() ? nullptr : &it->second;
}

// Empty both for an absent key and for a value with no exact real form, so callers handle a
// damaged entry like a missing one.
std::optional<double> realAt(const plist::Dict& d, const char* key) {
    const plist::Value* v = entry(d, key);
    return v ? plist::exactReal(*v) : std::nullopt;
}

// An absent or non-boolean entry reads as false, so restore switches off a category the dictionary
// does not mention.
bool boolAt(const plist::Dict& d, const char* key) {
    const plist::Value* v = entry(d, key);
    return v ? plist::exactBool(*v).value_or(false) : false;
}

// In apply, 1 carries grayscale and the red tint, 3 the reduced white point and 4 warmth.
// snapshot, isSnapshot and restore loop over this same list; after adding a category, baselines
// stored earlier lack its key and fail isSnapshot wherever the category getter exists.
constexpr int kCategories[] = {1, 3, 4};

// Category 3 gives "cat3". These names end up in stored baselines, so changing the format makes
// existing ones unreadable.
std::string categoryKey(int category) {
    return "cat" + std::to_string(category);
}

}  // namespace

// The static keeps the first result, a failed open included, so a null handle is not retried
// within the process.
loader::Library* library() {
    static loader::Library* const handle = loader::open(forms::kMediaAccessibilityPath, RTLD_NOW);
    return handle;
}

// Each expansion defines one accessor with its own static, so the lookup runs once and a null
// result is remembered as well.
#define MIRL_FILTER_FN(accessor, Form, name)                     \
    forms::Form accessor() {                                     \
        static const forms::Form fn = lookup<forms::Form>(name); \
        return fn;                                               \
    }

MIRL_FILTER_FN(setCategoryEnabledFn, MASetCategoryEnabled, "MADisplayFilterPrefSetCategoryEnabled")
MIRL_FILTER_FN(getCategoryEnabledFn, MAGetCategoryEnabled, "MADisplayFilterPrefGetCategoryEnabled")
MIRL_FILTER_FN(setTypeFn, MASetType, "MADisplayFilterPrefSetType")
MIRL_FILTER_FN(getTypeFn, MAGetType, "MADisplayFilterPrefGetType")
MIRL_FILTER_FN(setWarmthFn, MASetIntensity, "MADisplayFilterPrefSetWarmthIntensity")
MIRL_FILTER_FN(getWarmthFn, MAGetIntensity, "MADisplayFilterPrefGetWarmthIntensity")
MIRL_FILTER_FN(setReduceWhitePointFn, MASetIntensity,
               "MADisplayFilterPrefSetReduceWhitePointIntensity")
MIRL_FILTER_FN(getReduceWhitePointFn, MAGetIntensity,
               "MADisplayFilterPrefGetReduceWhitePointIntensity")
MIRL_FILTER_FN(setSingleColorHueFn, MASetIntensity, "MADisplayFilterPrefSetSingleColorHue")
MIRL_FILTER_FN(getSingleColorHueFn, MAGetIntensity, "MADisplayFilterPrefGetSingleColorHue")
MIRL_FILTER_FN(setSingleColorIntensityFn, MASetIntensity,
               "MADisplayFilterPrefSetSingleColorIntensity")
MIRL_FILTER_FN(getSingleColorIntensityFn, MAGetIntensity,
               "MADisplayFilterPrefGetSingleColorIntensity")
MIRL_FILTER_FN(setGrayscaleIntensityFn, MASetIntensity,
               "MADisplayFilterPrefSetGrayscaleCorrectionIntensity")
MIRL_FILTER_FN(getGrayscaleIntensityFn, MAGetIntensity,
               "MADisplayFilterPrefGetGrayscaleCorrectionIntensity")

#undef MIRL_FILTER_FN

namespace {

// The filter intensities a capture reads, each under its key; a reader is null where this
// machine has none.
std::array<std::pair<const char*, forms::MAGetIntensity>, 5> intensityReaders() {
    // The keys must match those restore reads; a key renamed on one side only would be captured
    // but not put back.
    return {{{"warmth", getWarmthFn()},
             {"reduce", getReduceWhitePointFn()},
             {"hue", getSingleColorHueFn()},
             {"tintAmt", getSingleColorIntensityFn()},
             {"grayAmt", getGrayscaleIntensityFn()}}};
}

}  // namespace

void* symbol(const char* name) {
    loader::Library* lib = library();
    return lib ? loader::symbol(lib, name) : nullptr;
}

objc::Id blueLight() {
    static const objc::Id client = [] {
        // Opening the framework only loads its classes; the handle itself is not needed.
        loader::open(forms::kCoreBrightnessPath, RTLD_NOW);
        objc::Class cls = objc::getClass("CBBlueLightClient");
        // Checked before allocInit, because a class outside the NSObject hierarchy need not answer
        // alloc or init.
        if (!cls || !objc::isSubclassOf(cls, "NSObject")) return objc::Id{nullptr};
        return objc::allocInit(cls);
    }();
    return client;
}

// Covers only the setters behind the category switches, the type, warmth and white point. Hue,
// tint and gray setters, the getters and Night Shift may still be absent, and apply skips what it
// lacks.
bool isAvailable() {
    return setCategoryEnabledFn() && setTypeFn() && setWarmthFn() && setReduceWhitePointFn();
}

void apply(const Look& look) {
    // The names bind by position, so reordering the members of Look would silently swap their
    // meaning here.
    const auto [grayscale, red, warmth, whitePoint, grayLevel] = look;
    auto setType = setTypeFn();
    if (red) {
        setIfPresent(setSingleColorHueFn(), 0);
        setIfPresent(setSingleColorIntensityFn(), 1);
        if (setType) setType(1, 16);
    } else if (grayscale) {
        // max runs first with minGray as its first argument, so NaN becomes minGray, while 1.7
        // becomes 1.0.
        const double g = std::min(1.0, std::max(minGray, grayLevel));
        auto get = getGrayscaleIntensityFn();
        if (!(get && std::fabs(get() - g) < kGrayTolerance)) {
            setIfPresent(setGrayscaleIntensityFn(), g);
        }
        // Sent even when the intensity was left alone, since an earlier red look may have left
        // type 16 selected.
        if (setType) setType(1, 1);
    }
    // Red and grayscale share this category, and red wins when both are set. It is switched after
    // the type and intensities, so the filter does not come on with the previous look's values.
    writeCategory(1, grayscale || red);

    setIfPresent(setWarmthFn(), warmth);
    writeCategory(4, warmth > kOnThreshold);

    setIfPresent(setReduceWhitePointFn(), whitePoint);
    writeCategory(3, whitePoint > kOnThreshold);
}

void setNightShift(float strength) {
    if (!blueLight()) return;
    // NaN compares false and therefore switches Night Shift off.
    const bool on = strength > kStrengthThreshold;
    // Sent before enabling, so Night Shift comes on at the new strength. When switching off it is
    // not sent, which leaves the last strength in place.
    if (on) send<forms::SetStrengthCommit>("setStrength:commit:", strength, true);
    send<forms::SetEnabled>("setEnabled:", on);
}

std::optional<NightShiftStatus> nightShiftStatus() {
    objc::Id client = blueLight();
    objc::SEL strengthSel = answered(client, "getStrength:");
    objc::SEL statusSel = answered(client, "getBlueLightStatus:");
    if (!strengthSel || !statusSel) return std::nullopt;
    auto getStrength = method<forms::GetStrength>(client, strengthSel);
    auto getStatus = method<forms::GetBlueLightStatus>(client, statusSel);
    if (!getStrength || !getStatus) return std::nullopt;

    float strength = 0;
    getStrength(client, strengthSel, &strength);
    // The method fills this buffer as a raw structure, so the size must cover everything it
    // writes; a smaller one would let it overrun the stack.
    unsigned char block[forms::kBlueLightStatusSize] = {};
    if (!getStatus(client, statusSel, block)) return std::nullopt;

    NightShiftStatus status;
    status.enabled = block[1] != 0;
    // Copied bytewise because a char array promises no alignment for the type of mode.
    std::memcpy(&status.mode, block + 4, sizeof status.mode);
    status.strength = strength;
    return status;
}

// A key is left out when its reader is missing or reports nothing, so absence means unknown, not
// off or zero.
plist::Dict snapshot() {
    plist::Dict d;
    if (auto get = getCategoryEnabledFn()) {
        for (int category : kCategories) d[categoryKey(category)] = get(category);
    }
    if (auto get = getTypeFn()) d["type1"] = get(1);
    for (const auto& [key, get] : intensityReaders()) {
        if (get) d[key] = get();
    }

    if (auto status = nightShiftStatus()) {
        d["nsEnabled"] = status->enabled;
        // Widening float to double is exact, so the cast back in restoreNightShift yields the same
        // strength.
        d["nsStrength"] = static_cast<double>(status->strength);
    }
    if (auto dither = Dither::isEnabled()) d["dither"] = *dither;
    if (auto uniformity = Uniformity::isEnabled()) d["uniformity"] = *uniformity;
    return d;
}

// Passes only if each required member is present, each present member has the right form, and no
// other key exists.
bool isSnapshot(const plist::Dict& d) {
    enum class Form { boolean, integer, real };
    struct Member {
        std::string key;
        Form form;
        bool alwaysWritten;  // its source can be read here, so a snapshot has it
    };
    // The members snapshot() writes, from the same readers.
    std::vector<Member> members;
    const bool categories = getCategoryEnabledFn() != nullptr;
    for (int category : kCategories)
        members.push_back({categoryKey(category), Form::boolean, categories});
    members.push_back({"type1", Form::integer, getTypeFn() != nullptr});
    for (const auto& [key, get] : intensityReaders())
        members.push_back({key, Form::real, get != nullptr});
    // Night Shift's status, dithering and uniformity may be unreadable at any one capture.
    for (const char* key : {"nsEnabled", "dither", "uniformity"})
        members.push_back({key, Form::boolean, false});
    members.push_back({"nsStrength", Form::real, false});
    std::size_t found = 0;
    for (const Member& member : members) {
        const plist::Value* v = entry(d, member.key.c_str());
        if (!v) {
            if (member.alwaysWritten) return false;
            continue;
        }
        ++found;
        switch (member.form) {
            case Form::boolean:
                if (!plist::exactBool(*v)) return false;
                break;
            case Form::integer: {
                auto i = plist::exactInteger(*v);
                // restore passes the type on as an int, so 2147483648 is refused here.
                if (!i || *i < std::numeric_limits<int>::min() ||
                    *i > std::numeric_limits<int>::max())
                    return false;
                break;
            }
            case Form::real: {
                auto r = plist::exactReal(*v);
                if (!r || !std::isfinite(*r)) return false;
                break;
            }
        }
    }
    // Member keys are distinct, so equal counts mean no foreign key: 9 known members in a
    // dictionary of 10 entries fail. An empty dictionary passes only where nothing is required,
    // and restore then resets.
    return found == d.size();
}

void restore(const std::optional<plist::Dict>& snapshot) {
    if (!snapshot || snapshot->empty()) {
        reset();
        return;
    }
    const plist::Dict& d = *snapshot;

    const std::pair<const char*, forms::MASetIntensity> intensities[] = {
        {"warmth", setWarmthFn()},
        {"reduce", setReduceWhitePointFn()},
        {"hue", setSingleColorHueFn()},
        {"tintAmt", setSingleColorIntensityFn()},
    };
    for (const auto& [key, set] : intensities) {
        // An intensity without a usable value keeps its current setting.
        if (auto value = realAt(d, key)) setIfPresent(set, *value);
    }
    // Unlike the others, this one falls back to 1.0, because apply may have lowered it.
    setIfPresent(setGrayscaleIntensityFn(), realAt(d, "grayAmt").value_or(1.0));

    if (const plist::Value* v = entry(d, "type1")) {
        auto type = plist::exactInteger(*v);
        auto setType = setTypeFn();
        // A type that does not fit the function's int is as unusable as a missing one.
        if (type && setType && *type >= std::numeric_limits<int>::min() &&
            *type <= std::numeric_limits<int>::max()) {
            setType(1, static_cast<int>(*type));
        }
    }

    // Categories follow the intensities and type, so a filter switched on here already has its
    // restored values.
    for (int category : kCategories) {
        writeCategory(category, boolAt(d, categoryKey(category).c_str()));
    }
    restoreNightShift(d);
}

void reset() {
    writeCategory(1, false);
    setIfPresent(setWarmthFn(), 0);
    writeCategory(4, false);
    setIfPresent(setReduceWhitePointFn(), 0);
    writeCategory(3, false);
    // With an empty dictionary no strength is sent and nsEnabled reads as false, so Night Shift
    // goes off unless a schedule is active, which is re-entered instead.
    restoreNightShift({});
}

void restoreNightShift(const plist::Dict& snapshot) {
    if (!blueLight()) return;

    // Narrowing a double beyond float's range is undefined; such a strength is no strength.
    if (auto strength = realAt(snapshot, "nsStrength");
        strength && *strength > 0 && *strength <= std::numeric_limits<float>::max()) {
        send<forms::SetStrengthCommit>("setStrength:commit:", static_cast<float>(*strength), true);
    }

    auto status = nightShiftStatus();
    // Without a schedule, or with an unreadable status, the captured flag decides. With mode 2,
    // for example, the flag is ignored and setMode: receives 0, then 2.
    if (!status || status->mode == 0) {
        send<forms::SetEnabled>("setEnabled:", boolAt(snapshot, "nsEnabled"));
    } else {
        // Leaving and re-entering the schedule puts Night Shift back under its own timing.
        send<forms::SetMode>("setMode:", std::int32_t{0});
        send<forms::SetMode>("setMode:", static_cast<std::int32_t>(status->mode));
    }
}

}  // namespace SystemColor
