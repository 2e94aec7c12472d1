#pragma once
// The system's light/dark appearance, read from the simulated Mac's state key "appearance"
// ("light" | "dark"). Anything else, or no value, reads as light.
namespace platform::appearance {

bool isDark();

}  // namespace platform::appearance
