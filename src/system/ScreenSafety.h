#pragma once
// The limits that keep the screen readable whatever the settings say.
namespace ScreenSafety {

inline constexpr double minBrightness = 0.05;    // lowest software brightness
inline constexpr double maxOverlayAlpha = 0.95;  // most opaque the dimming layer gets
inline constexpr double minBacklight = 0.25;     // lowest hardware backlight the program sets
inline constexpr double safeBrightness = 0.5;    // floor when the backlight will not stay at full

// x limited to [minBrightness, 1]; NaN gives minBrightness.
double clampBrightness(double x);
// x limited to [minBacklight, 1]; NaN gives minBacklight.
double clampBacklight(double x);

}  // namespace ScreenSafety
