#pragma once
// Temporal dithering and the built-in panel's uniformity correction: properties of the display
// pipeline's "IOMobileFramebufferAP" registry services, found afresh at every call. Failures are
// silent: writes do nothing, reads answer nullopt (no readable state).
#include <optional>

namespace Dither {

// The service lookup succeeds and finds at least one service.
bool isSupported();
// "enableDither" on every service.
void setEnabled(bool enabled);
// true when any service reports it on, false when all readable ones report off.
std::optional<bool> isEnabled();

}  // namespace Dither

namespace Uniformity {

// Some internal service carries "uniformity2D", of any type.
bool isSupported();
// "uniformity2D" on every internal service that already has it.
void setEnabled(bool enabled);
// OR of the boolean "uniformity2D" values of the internal services.
std::optional<bool> isEnabled();

}  // namespace Uniformity
