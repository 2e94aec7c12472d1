#pragma once
// Running applications, as the workspace reports them.
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::workspace {

enum class ActivationPolicy { Regular, Accessory, Prohibited };

struct RunningApplication {
    pid_t pid = 0;
    std::string bundleIdentifier;
    std::string localizedName;
    ActivationPolicy activationPolicy = ActivationPolicy::Regular;
};

// Every running application; a process that has ended is never reported. The current process
// is among them when it has a main bundle identifier.
std::vector<RunningApplication> runningApplications();
std::vector<RunningApplication> runningApplications(const std::string& bundleIdentifier);

// The application in front (NSWorkspace.frontmostApplication): the running application whose
// bundle identifier the simulated Mac's "frontmost" names; none when it names nothing, or an
// application that is not running.
std::optional<RunningApplication> frontmostApplication();
// Installed applications: the bundles (NAME.app) in the machine's Applications folder.
std::filesystem::path applicationsDirectory();
// Whether `path` is an application bundle (a folder NAME.app), what a chooser of applications
// offers; its Info.plist is not looked at.
bool isApplicationBundle(const std::filesystem::path& path);
// The installed bundle with that identifier (the first in name order); nullopt when none.
std::optional<std::filesystem::path> urlForApplication(const std::string& bundleIdentifier);
// What a bundle's Info.plist says; empty strings for what it leaves out or cannot be read. (The
// name an application is listed under is the engine's to choose: Pausing::add.)
struct BundleInfo {
    std::string identifier;  // CFBundleIdentifier
    // Contents/Resources/CFBundleIconFile, if there (without an extension: NAME.icns, else
    // NAME.png); platform/IconFamily reads it.
    std::optional<std::filesystem::path> icon;
};
BundleInfo bundleInfo(const std::filesystem::path& bundle);

// Opens a URL in the user's default application for its scheme (NSWorkspace open): the
// simulated Mac notes it under "openedURLs", and on a Linux desktop session (one that names
// itself in XDG_CURRENT_DESKTOP) with xdg-open installed, the desktop's opener gets it too.
// False, and nothing opened, for text without a scheme.
bool open(const std::string& url);

}  // namespace platform::workspace
