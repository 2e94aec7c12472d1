// ApplicationServices: the Dock's private auto-hide switch (the live "dock.autohide" of the
// state; the Dock's preferences are not touched) and the window number of an accessibility
// window element (its "number" in "accessibility.windows").
#include <cstdint>
#include <type_traits>

#include "host/Calls.h"
#include "host/Frameworks.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Accessibility.h"
#include "platform/Forms.h"

namespace host::frameworks {
namespace {

namespace forms = platform::forms;

constexpr std::int32_t kFailure = -25200;
constexpr std::int32_t kIllegalArgument = -25201;

void setAutoHide(bool enabled) {
    // The call is recorded before the state changes, so one whose update throws has already been
    // noted.
    guarded(forms::kCoreDockSetAutoHideEnabled, [&] {
        calls::record(forms::kCoreDockSetAutoHideEnabled, {enabled});
        host::update([&](Json& state) { values::objectAt(state, "dock")["autohide"] = enabled; });
    });
}

bool getAutoHide() {
    // Declared outside the guarded body: if that throws, the caller still gets an answer, false.
    bool enabled = false;
    guarded(forms::kCoreDockGetAutoHideEnabled, [&] {
        calls::record(forms::kCoreDockGetAutoHideEnabled, Json::array());
        enabled = values::boolean(values::member(host::get("dock").value_or(Json()), "autohide"))
                      .value_or(false);
    });
    return enabled;
}

// The status starts as a bad argument, becomes a failure once the arguments hold, and is 0 only
// after `*window` is written. An exception leaves the status reached so far, and `*window` is
// untouched on every path but success.
std::int32_t getWindow(const platform::ax::Element* element, std::uint32_t* window) {
    std::int32_t status = kIllegalArgument;
    guarded(forms::kAXUIElementGetWindow, [&] {
        // An element whose window is 0 is treated as a bad argument, like a null pointer.
        if (!element || !window || element->window == 0) return;
        status = kFailure;
        const auto list = host::get("accessibility.windows");
        if (!list || !list->is_array()) return;
        for (const Json& entry : *list) {
            // An entry without an integer id never matches and is passed over.
            if (values::integer(values::member(entry, "id")) != element->window) continue;
            auto number = values::integer(values::member(entry, "number"));
            // The first entry with the id decides: an unusable number ends the search as a
            // failure. 4294967295 still fits the 32-bit result, 4294967296 does not.
            if (!number || *number < 0 || *number > 0xFFFFFFFFll) return;
            *window = static_cast<std::uint32_t>(*number);
            status = 0;
            return;
        }
    });
    return status;
}

// The casts to void* below erase the signatures, so these checks are what stops the build when a
// function no longer has the type its callers use.
static_assert(std::is_same_v<decltype(&setAutoHide), forms::CoreDockSetAutoHideEnabled>);
static_assert(std::is_same_v<decltype(&getAutoHide), forms::CoreDockGetAutoHideEnabled>);
static_assert(std::is_same_v<decltype(&getWindow), forms::AXUIElementGetWindow>);

}  // namespace

Framework applicationServices() {
    return {forms::kApplicationServicesPath,
            {{forms::kCoreDockSetAutoHideEnabled, reinterpret_cast<void*>(&setAutoHide)},
             {forms::kCoreDockGetAutoHideEnabled, reinterpret_cast<void*>(&getAutoHide)},
             {forms::kAXUIElementGetWindow, reinterpret_cast<void*>(&getWindow)}},
            {}};
}

}  // namespace host::frameworks
