#pragma once
// The process entry: one instance per bundle identifier (a second launch asks the first to show
// its panel and exits with status 0 once it was answered, with status 1 and a line on standard
// error when it could not ask it), an alert instead of a start while the maker's full
// application runs, and otherwise the application with its delegate until it quits.
#include <sys/types.h>
#include <string>

namespace ToveMain {

inline constexpr const char* defaultIdentifier = "app.mirl.Screen";

int main(int argc, char** argv);

// Whether some running application with this bundle identifier other than the process `self`
// is listed; answers at the first match.
bool findRunningApp(const std::string& bundleIdentifier, pid_t self);

}  // namespace ToveMain
