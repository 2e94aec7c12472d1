#pragma once
// Running applications, as the workspace reports them.
#include <sys/types.h>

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

}  // namespace platform::workspace
