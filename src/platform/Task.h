#pragma once
// A child process run to its end, with its standard output read through a pipe when asked: the
// system tools and the guard. The system tools the display-state code runs ("/usr/bin/killall",
// "/usr/bin/osascript") are the simulated Mac's stand-ins (`mirl-host tool NAME ...`), never the
// host's own programs; the arguments are passed as a list, no shell reads them.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

class Task {
public:
    enum class Stream { Inherit, Null, Pipe };

    // Starts the executable at `path` (or the stand-in of that system tool). launched() is false,
    // with error() the errno, when it cannot be started; a tool the simulated Mac lists in
    // "missing.tools" cannot (ENOENT). Only standard output can be a pipe; standard input is
    // /dev/null.
    static Task launch(const std::string& path, const std::vector<std::string>& args, Stream output,
                       Stream errors);

    Task(Task&& other) noexcept;
    Task& operator=(Task&&) = delete;
    Task(const Task&) = delete;
    ~Task();

    bool launched() const { return pid_ > 0; }
    int error() const { return error_; }

    // Reads the pipe to its end (the child closed it or ended); empty without a pipe.
    std::string readOutputToEnd();
    // Blocks until the child ends: its exit status, or 128 + the signal that ended it.
    int waitUntilExit();
    // Whether the child still runs; reaps it once it has ended.
    bool isRunning();
    // Asks the child to end (SIGTERM); the destructor then waits for it, up to 2 s before it
    // kills it.
    void terminate();

private:
    Task() = default;
    pid_t pid_ = -1;
    int error_ = 0;
    int outputFd_ = -1;
    bool reaped_ = false;
    bool terminated_ = false;
    int status_ = -1;
};

// The executable and leading arguments that stand in for a system tool's path; other paths are
// their own executable.
struct Invocation {
    std::string path;
    std::vector<std::string> args;
};
Invocation resolveTool(const std::string& path, const std::vector<std::string>& args);

}  // namespace platform
