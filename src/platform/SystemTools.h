#pragma once
// The system tools, run by their Mac paths ("/usr/bin/hdiutil", "/usr/bin/codesign",
// "/usr/bin/ditto", "/usr/bin/xattr", "/usr/bin/open", "/usr/bin/killall", "/usr/bin/osascript",
// "/usr/bin/pmset"). Each of these maps to the simulated
// Mac's stand-in (`mirl-host tool NAME`); any other path ("/bin/sh", "/bin/kill") runs as it is.
// A shell command line given to "/bin/sh -c" has the mapped paths that stand as commands in it
// rewritten the same way, so a script written for the Mac runs here unchanged.
#include <chrono>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform::tools {

struct Invocation {
    std::string program;
    std::vector<std::string> args;  // without argv[0]
};

// What actually runs for `path` with `args`.
Invocation resolve(const std::string& path, const std::vector<std::string>& args);

struct Result {
    int status =
        -1;  // the exit status; -1 when it could not start, ended by a signal or ran out of time
    std::string output;  // standard output and standard error together, as written
    int startError = 0;  // errno when it could not start
    bool timedOut = false;
};

// Runs the tool to its end with one pipe for its standard output and error, read to its end
// before the tool is waited for, and /dev/null as its standard input. A tool still running after
// `limit` is killed (timedOut).
Result run(const std::string& path, const std::vector<std::string>& args,
           std::chrono::milliseconds limit);

// Starts the tool and does not wait for it (the caller reaps it, or leaves that to init).
process::SpawnResult spawn(const std::string& path, const std::vector<std::string>& args,
                           process::SpawnOptions options = {});

}  // namespace platform::tools
