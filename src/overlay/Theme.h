#pragma once
// The light/dark appearance the engine hands to the overlay; Themes holds what is asked of it, as
// Modes does for Mode.
enum class Theme { day, night };

namespace Themes {

// "day" / "night".
const char* raw(Theme theme);
// Night when the system appearance is dark, day otherwise (also when it cannot be read, and
// before the application object exists).
Theme current();

}  // namespace Themes
