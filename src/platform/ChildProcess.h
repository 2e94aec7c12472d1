#pragma once
// A child process that this process owns and reaps: launch it once, ask it to terminate, wait for
// it to exit with a time limit. Its id is never signalled once it has been reaped (that id may by
// then name some other process), nor when the launch failed. Not thread-safe.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/Process.h"

namespace platform::process {

class ChildProcess {
public:
    ChildProcess(std::string path, std::vector<std::string> args, SpawnOptions options = {});
    // Leaves a running child running; a child that has already exited is reaped.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts the child (see spawn()); false, with launchError() set, when it could not start.
    // Only the first call acts.
    bool launch();
    bool launched() const { return pid_ > 0; }
    int launchError() const { return launchError_; }
    // -1 until launched.
    pid_t pid() const { return pid_; }

    // Launched and not yet exited; reaps a child that has exited.
    bool isRunning();
    // SIGTERM to a running child; false when there is none to signal (never launched, or
    // already exited and reaped).
    bool terminate();
    // Waits up to `seconds` for the child to exit and reaps it. True when it has exited (also
    // when it had before the call); false when it still runs or was never launched.
    bool waitForExit(double seconds);
    // How it ended: the exit status, or 128 + the signal; absent while running.
    std::optional<int> exitStatus() const { return status_; }

private:
    bool reapNow();

    std::string path_;
    std::vector<std::string> args_;
    SpawnOptions options_;
    pid_t pid_ = -1;
    int launchError_ = 0;
    bool tried_ = false;
    bool reaped_ = false;
    std::optional<int> status_;
};

}  // namespace platform::process
