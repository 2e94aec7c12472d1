#pragma once
// The hot key on a real desktop: on X11 (the xcb platform) a passive grab of
// Control-Alt-Super-Escape on the root window, with and without Caps Lock and Num Lock, whose
// presses go to platform::hotkey::press() as Control-Option-Command-Escape, so the key works from
// any application. Elsewhere (Wayland, offscreen) there is no global grab and nothing happens.
// Main thread only; the grab lasts for the process.
namespace platform::qt::desktophotkey {

// Grabs the key once; true when this process holds the grab (also on a later call). False off
// X11, without a display, or when another client holds the combination already.
bool grab();

}  // namespace platform::qt::desktophotkey
