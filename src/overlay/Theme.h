#pragma once
// The light/dark appearance the engine hands to the overlay.
enum class Theme { day, night };

namespace ThemeNames {
// "day" / "night".
const char* raw(Theme theme);
}  // namespace ThemeNames

// Night when the system appearance is dark, day otherwise (also when it cannot be read, and
// before the application object exists).
Theme currentTheme();
