#pragma once
// The simulated Mac's system tools, run as `mirl-host tool NAME ARGS...` in place of
// /usr/bin/killall, /usr/bin/osascript and /usr/bin/pmset (platform/Task.h maps the paths).
// They use the platform layer, so they are built into mirl-host itself, which runs them through
// host::tools::run (host/StandInTools.h, the other tools) so that the state's "tools" settings
// hold for them too. Each acts on the state as the real tool's effect would and answers the
// tool's exit status.
#include <string>
#include <vector>

namespace host::tools {

// "killall Dock": the Dock restarts, takes its auto-hide state from its preferences and
// un-minimises the windows marked "unminimizeOnDockRestart". "killall WallpaperAgent": the agent
// restarts and shows on each display the picture its store names: "Screens" (display id -> URL
// string), else "Default" (a URL string); a display named in neither keeps its picture. Any other
// name: status 1, as when no process matches.
int killall(const std::vector<std::string>& args);
// "osascript -e SCRIPT": the one script the display-state code sends (the Dock's auto-hide on)
// switches auto-hide on in the preferences and live, with status "osascript.status" (0); any
// other script: status 1. With "osascript.hangs" it never ends by itself.
int osascript(const std::vector<std::string>& args);
// "pmset -g custom": the custom power settings, a "Battery Power:" and an "AC Power:" section;
// the battery section's "lessbright" is "power.batteryLessbright" (1). Every run counts in
// "pmset.runs"; other arguments: status 1 and no output.
int pmset(const std::vector<std::string>& args);

}  // namespace host::tools
