#pragma once
// Child processes and process facts. Failures come back as errno values.
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::process {

struct SpawnOptions {
    // Start the child as the leader of a new process group, so a signal sent to our group
    // (Ctrl-C in a terminal, a closing terminal) does not reach it.
    bool ownProcessGroup = false;
    // Descriptors to take as the child's standard output and error; -1 inherits ours.
    int stdoutFd = -1;
    int stderrFd = -1;
    // Standard input from /dev/null instead of ours, so the child never reads (or waits on)
    // whatever our standard input is.
    bool nullInput = false;
};

struct SpawnResult {
    pid_t pid = -1;  // the child's id, when error is 0
    int error = 0;   // errno: the executable is missing, not executable, ...
    bool ok() const { return error == 0; }
};

// Starts the executable at exactly `path` (no PATH search) with argv[0] = path followed by
// `args`, inheriting the environment and the standard descriptors (but for those the options
// name). The child starts with an
// empty signal mask and every signal at its default action, whatever this process blocks or
// ignores (glibc keeps only its own reserved real-time signals ignored). The caller reaps it.
SpawnResult spawn(const std::string& path, const std::vector<std::string>& args,
                  SpawnOptions options = {});

// Makes the calling process the leader of a new process group; 0 or an errno. A process that
// already leads its group (a session leader, say) succeeds without a change.
int moveToOwnProcessGroup();

// Whether a process with this id exists and has not ended; a zombie has ended. Processes we
// may not signal still count.
bool isAlive(pid_t pid);

pid_t parentPid();

}  // namespace platform::process
