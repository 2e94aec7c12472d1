#pragma once
// CoreGraphics display modes: a display's modes and current mode, and a display configuration
// that switches a mode for this application only. On this platform a display's modes are the
// simulated Mac's "displays[].modes" and its current mode "displays[].currentMode" (an index);
// a switch for the application keeps the permanent mode in "displays[].permanentMode" until the
// permanent configuration is restored. Every call that changes something is recorded
// (host/Calls.h) under its CoreGraphics name.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CoreGraphics.h"

namespace platform::displaymodes {

struct Mode {
    std::int64_t index = 0;  // its place in the display's list
    double width = 0, height = 0;
    std::int64_t pixelWidth = 0, pixelHeight = 0;
    double refreshRate = 0;
    bool usableForDesktopGUI = true;  // CGDisplayModeIsUsableForDesktopGUI
};

// CGDisplayCopyAllDisplayModes with kCGDisplayShowDuplicateLowResolutionModes as asked; without
// that option the low-resolution duplicates ("duplicateLowResolution": true) are left out. An
// unknown display or one without modes gives an empty list.
std::vector<Mode> copyAllDisplayModes(cg::DirectDisplayID display, bool showDuplicateLowResolution);
// CGDisplayCopyDisplayMode: nullopt for an unknown display or one without a current mode.
std::optional<Mode> copyDisplayMode(cg::DirectDisplayID display);

enum class ConfigureOption { forAppOnly, forSession, permanently };

struct Configuration {
    std::vector<std::pair<cg::DirectDisplayID, std::int64_t>> modes;  // pending switches
};
// CGBeginDisplayConfiguration: nullopt when it fails (the simulated Mac lacks the symbol).
std::optional<Configuration> beginDisplayConfiguration();
cg::Error configureDisplayWithDisplayMode(Configuration& config, cg::DirectDisplayID display,
                                          const Mode& mode);
// CGCompleteDisplayConfiguration: kIllegalArgument, with nothing changed, when the simulated Mac
// lacks the symbol.
cg::Error completeDisplayConfiguration(Configuration& config, ConfigureOption option);
// CGRestorePermanentDisplayConfiguration: every display switched for the application goes back
// to its permanent mode.
void restorePermanentDisplayConfiguration();

}  // namespace platform::displaymodes
