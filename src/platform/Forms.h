#pragma once
// The system's frameworks opened at run time: their paths, and the C forms of the functions and
// methods looked up in them. Callers cast what loader::symbol() or objc::methodForSelector() gives
// them to these forms; the simulated Mac's stand-ins are defined with exactly the same ones.
#include <cstdint>

#include "platform/ObjC.h"

namespace platform::ax {
struct Element;
}

namespace platform::forms {

// Where the frameworks are opened from.
inline constexpr const char* kDisplayServicesPath =
    "/System/Library/PrivateFrameworks/DisplayServices.framework/DisplayServices";
inline constexpr const char* kMediaAccessibilityPath =
    "/System/Library/Frameworks/MediaAccessibility.framework/MediaAccessibility";
inline constexpr const char* kCoreBrightnessPath =
    "/System/Library/PrivateFrameworks/CoreBrightness.framework/CoreBrightness";
inline constexpr const char* kOSDPath = "/System/Library/PrivateFrameworks/OSD.framework/OSD";
inline constexpr const char* kApplicationServicesPath =
    "/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices";

// DisplayServices.framework
using DisplayServicesGetBrightness = std::int32_t (*)(std::uint32_t display, float* level);
using DisplayServicesSetBrightness = std::int32_t (*)(std::uint32_t display, float level);

// MediaAccessibility.framework, the display-filter preference functions
using MASetCategoryEnabled = void (*)(int category, bool enabled);
using MAGetCategoryEnabled = bool (*)(int category);
using MASetType = void (*)(int category, int type);
using MAGetType = int (*)(int category);
using MASetIntensity = void (*)(double intensity);
using MAGetIntensity = double (*)();

// CoreBrightness.framework, CBBlueLightClient methods
using SetStrengthCommit = bool (*)(objc::Id, objc::SEL, float strength, bool commit);
using SetEnabled = bool (*)(objc::Id, objc::SEL, bool enabled);
using SetMode = bool (*)(objc::Id, objc::SEL, std::int32_t mode);
using GetStrength = bool (*)(objc::Id, objc::SEL, float* strength);
// status points to a 128-byte block: byte 1 enabled, int32 at offset 4 the schedule mode.
using GetBlueLightStatus = bool (*)(objc::Id, objc::SEL, void* status);
inline constexpr int kBlueLightStatusSize = 128;

// OSD.framework, OSDManager: the system's own indicators. Our object runtime has no class
// objects, so "sharedManager" is asked of an instance of the class and answers the manager.
using OSDSharedManager = objc::Id (*)(objc::Id, objc::SEL);
using OSDShowImage = void (*)(objc::Id, objc::SEL, std::int64_t image, std::uint32_t display,
                              std::uint32_t priority, std::uint32_t msecUntilFade,
                              std::uint32_t filledChicklets, std::uint32_t totalChicklets,
                              bool locked);
inline constexpr const char* kOSDManagerClass = "OSDManager";
inline constexpr const char* kOSDSharedManager = "sharedManager";
inline constexpr const char* kOSDShowImage =
    "showImage:onDisplayID:priority:msecUntilFade:filledChicklets:totalChicklets:locked:";

// CoreBrightness.framework, BrightnessSystemClient's copyPropertyForKey:. Our object runtime has
// no number objects: the form answers whether the property is a number and writes it.
using CopyPropertyForKey = bool (*)(objc::Id, objc::SEL, const char* key, double* number);

// ApplicationServices.framework: the Dock's private auto-hide switch, and the window number of
// an accessibility window element (status 0 = success).
using CoreDockSetAutoHideEnabled = void (*)(bool enabled);
using CoreDockGetAutoHideEnabled = bool (*)();
using AXUIElementGetWindow = std::int32_t (*)(const ax::Element* element, std::uint32_t* window);
inline constexpr const char* kCoreDockSetAutoHideEnabled = "CoreDockSetAutoHideEnabled";
inline constexpr const char* kCoreDockGetAutoHideEnabled = "CoreDockGetAutoHideEnabled";
inline constexpr const char* kAXUIElementGetWindow = "_AXUIElementGetWindow";

}  // namespace platform::forms
