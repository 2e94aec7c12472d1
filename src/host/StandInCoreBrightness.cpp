// CoreBrightness's Night Shift client, CBBlueLightClient: the state's "nightShift". Every
// instance acts on the one machine-wide Night Shift.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "host/Calls.h"
#include "host/Frameworks.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Forms.h"

namespace host::frameworks {
namespace {

namespace forms = platform::forms;
using platform::objc::Id;
using platform::objc::SEL;

// A setter's result: yes once the change is on disk.
template <typename Change>
bool changeNightShift(const char* selector, const Json& args, Change change) {
    bool done = false;
    guarded(selector, [&] {
        calls::record(selector, args);
        host::update([&](Json& state) { change(values::objectAt(state, "nightShift")); });
        // Reached only when the update has returned; an exception caught by guarded leaves the
        // result at no.
        done = true;
    });
    return done;
}

bool setStrengthCommit(Id, SEL, float strength, bool commit) {
    // JSON has no number for NaN or infinity, so such a strength is recorded as a call but not
    // stored.
    if (!std::isfinite(strength)) {
        calls::record("setStrength:commit:", {strength, commit});
        return false;
    }
    // `commit` goes into the record only: the strength is stored whether it is true or false.
    return changeNightShift("setStrength:commit:", {strength, commit}, [&](Json& nightShift) {
        nightShift["strength"] = static_cast<double>(strength);
    });
}

bool setEnabled(Id, SEL, bool enabled) {
    return changeNightShift("setEnabled:", {enabled},
                            [&](Json& nightShift) { nightShift["enabled"] = enabled; });
}

bool setMode(Id, SEL, std::int32_t mode) {
    // The mode is stored as given, without a range check.
    return changeNightShift("setMode:", {mode},
                            [&](Json& nightShift) { nightShift["mode"] = mode; });
}

// `*strength` is written only when the state holds a number; on a no answer the caller's value is
// unchanged.
bool getStrength(Id, SEL, float* strength) {
    bool known = false;
    guarded("getStrength:", [&] {
        calls::record("getStrength:", Json::array());
        if (!strength) return;
        auto stored = host::get("nightShift.strength");
        // A missing entry is passed on as a null pointer, since there is no value to point to.
        auto value = values::number(stored ? &*stored : nullptr);
        if (!value) return;
        *strength = static_cast<float>(*value);
        known = true;
    });
    return known;
}

bool getBlueLightStatus(Id, SEL, void* status) {
    bool valid = false;
    guarded("getBlueLightStatus:", [&] {
        calls::record("getBlueLightStatus:", Json::array());
        if (!status) return;
        const auto stored = host::get("nightShift");
        const Json* nightShift = stored ? &*stored : nullptr;
        // Only an explicit false makes the status invalid. With "statusValid" absent, or no
        // "nightShift" at all, the call succeeds and the missing fields read as off and mode 0.
        if (values::boolean(values::member(nightShift, "statusValid")) == false) return;
        auto mode = values::integer(values::member(nightShift, "mode")).value_or(0);
        // A mode outside 32 bits becomes 0 instead of being cut down: 2147483648 gives 0, not a
        // negative number.
        std::int32_t mode32 =
            mode >= INT32_MIN && mode <= INT32_MAX ? static_cast<std::int32_t>(mode) : 0;
        auto* block = static_cast<unsigned char*>(status);
        // The caller's block must have room for kBlueLightStatusSize bytes. All of them are
        // cleared first, so the bytes not set below read as zero rather than as whatever the
        // caller had there.
        std::memset(block, 0, forms::kBlueLightStatusSize);
        block[1] = values::boolean(values::member(nightShift, "enabled")).value_or(false) ? 1 : 0;
        // Byte 1 holds the enabled flag and bytes 4 to 7 the mode in the machine's byte order.
        // memcpy is used because the block is raw memory that need not be aligned for an integer.
        std::memcpy(block + 4, &mode32, sizeof mode32);
        valid = true;
    });
    return valid;
}

// BrightnessSystemClient: "displayBrightnessAuto" answers DisplayBrightnessAuto as a number (a
// boolean counts as 0 or 1); absent or another kind, the property is no number.
bool copyPropertyForKey(Id, SEL, const char* key, double* number) {
    bool isNumber = false;
    guarded("copyPropertyForKey:", [&] {
        // A null key is recorded as an empty string, and the call then answers no. Calls for other
        // keys are recorded as well, before they are turned down.
        calls::record("copyPropertyForKey:", {key ? key : ""});
        if (!key || !number || std::strcmp(key, "DisplayBrightnessAuto") != 0) return;
        const auto stored = host::get("displayBrightnessAuto");
        if (!stored) return;
        if (stored->is_boolean()) {
            *number = stored->get<bool>() ? 1 : 0;
            isNumber = true;
        } else if (auto value = values::number(&*stored)) {
            *number = *value;
            isNumber = true;
        }
    });
    return isNumber;
}

// imp drops the signature of each method, so a mismatch with the type its callers use has to be
// caught here, while compiling.
static_assert(std::is_same_v<decltype(&copyPropertyForKey), forms::CopyPropertyForKey>);
static_assert(std::is_same_v<decltype(&setStrengthCommit), forms::SetStrengthCommit>);
static_assert(std::is_same_v<decltype(&setEnabled), forms::SetEnabled>);
static_assert(std::is_same_v<decltype(&setMode), forms::SetMode>);
static_assert(std::is_same_v<decltype(&getStrength), forms::GetStrength>);
static_assert(std::is_same_v<decltype(&getBlueLightStatus), forms::GetBlueLightStatus>);

template <typename F>
platform::objc::IMP imp(F* method) {
    // The result only carries the address: it must be cast back to the method's own type before it
    // is called, as calling through another function type is undefined.
    return reinterpret_cast<platform::objc::IMP>(method);
}

}  // namespace

// The empty list means that no C functions are exported; everything here is reached through the
// two classes. Each selector string must match the method beside it, which the compiler cannot
// check.
Framework coreBrightness() {
    return {forms::kCoreBrightnessPath,
            {},
            {{"CBBlueLightClient",
              "NSObject",
              {{"setStrength:commit:", imp(&setStrengthCommit)},
               {"setEnabled:", imp(&setEnabled)},
               {"setMode:", imp(&setMode)},
               {"getStrength:", imp(&getStrength)},
               {"getBlueLightStatus:", imp(&getBlueLightStatus)}}},
             {"BrightnessSystemClient",
              "NSObject",
              {{"copyPropertyForKey:", imp(&copyPropertyForKey)}}}}};
}

}  // namespace host::frameworks
