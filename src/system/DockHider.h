#pragma once
// Takes the Dock out of sight (auto-hide on with a 1000-s delay) or keeps it visible at the
// bottom with a chosen height, and puts it back as the user had it: the Dock's preferences
// ("com.apple.dock") are copied once into "dockSaved" of the application's defaults before the
// first change. The Dock is restarted to read them (its minimised windows are kept minimised),
// auto-hide is switched live through the Dock's private interface where it exists, else through
// the scripting tool, and the guard program is asked afterwards whether the Dock needs another
// nudge or how much height it takes. Unreadable values take their defaults; nothing here reports
// an error. Waits and queues go through Timing (system/Timing.h).
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Accessibility.h"
#include "platform/Defaults.h"
#include "platform/Plist.h"
#include "platform/Workspace.h"
#include "system/CoreDock.h"

namespace DockHider {

inline constexpr const char* dockDomain = "com.apple.dock";
// In the application's standard defaults: the Dock's values before the first change.
inline constexpr const char* savedKey = "dockSaved";
// In the application's standard defaults: the Dock's height less its icon size (points).
inline constexpr const char* marginKey = "dockReserveMargin";
inline constexpr double hiddenDelay = 1000.0;
inline constexpr double defaultMargin = 20;
inline constexpr const char* guardName = "MirlGuard";
inline constexpr const char* autohideScript =
    "tell application \"System Events\" to set autohide of dock preferences to true";

using Handler = std::function<void()>;
using GuardPath = std::filesystem::path;

// Hiding and undoing it.
void hide(Handler onChange);
void restore(platform::Defaults defaults);
void savePrefs(platform::Defaults defaults);
bool restoreLayout(platform::Defaults defaults);

// Restarting the Dock with the minimised windows kept minimised.
void restartDock(bool waitForWindows);
std::vector<platform::ax::Element> collectMinimized(
    const std::vector<platform::workspace::RunningApplication>& applications);
void keepMinimized(const std::vector<platform::ax::Element>& windows);

// The live switch; each answers whether the set function exists.
bool setAutoHide(bool on);
bool reassertAutoHide(bool on);
bool setAutohideByScript();

// The follow-up check cycle with the guard's "--dock-check".
void checkNow(Handler onChange);
void scheduleCheck(Handler onChange);
void checkLater(GuardPath guard, int count, Handler onChange);
void runCheck(GuardPath guard, int count, Handler onChange);
void afterCheck(bool answer, int count, Handler onChange, GuardPath guard);
// A check cycle is under way.
bool checking();
// Exit status 0 and output whose first character is "0": the Dock wants another nudge.
bool checkAnswer(int status, const std::string& output);

// The screens' visible frames.
double bottomInset();
bool dockVisible();

// The reserved-height mode: the Dock visible at the bottom, taking `height` points.
void reserveSpace(Handler onChange, double height);
bool applyReserveLayout(double size);
void runGuard(int count, Handler onChange, double height);
void measureInset(GuardPath guard, int count, Handler onChange, double height);
void reserveMargin(int count, Handler onChange, double inset, double height);
// The icon size for a wanted size: rounded half away from zero, within 16...128.
double reserveTile(double size);
// A learned margin is kept only within 8...40 points.
bool marginAcceptable(double margin);
// The guard's "--dock-inset" answer: one decimal number, white space around it allowed.
std::optional<double> parseInset(const std::string& output);

// The bundle's "MirlGuard"; tests hand in another program (or none).
std::optional<GuardPath> guardLocation();
void setGuardLocator(std::function<std::optional<GuardPath>()> locator);

}  // namespace DockHider
