#include "platform/Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <fstream>
#include <string>

extern char** environ;

namespace platform::process {

namespace {

// posix_spawn attributes that hand the child a clean signal state.
class SpawnAttributes {
public:
    explicit SpawnAttributes(bool ownProcessGroup) {
        error_ = posix_spawnattr_init(&attr_);
        if (error_ != 0) return;
        initialised_ = true;
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
        if (ownProcessGroup) flags |= POSIX_SPAWN_SETPGROUP;
        if ((error_ = posix_spawnattr_setsigmask(&attr_, &none)) != 0) return;
        if ((error_ = posix_spawnattr_setsigdefault(&attr_, &all)) != 0) return;
        if (ownProcessGroup && (error_ = posix_spawnattr_setpgroup(&attr_, 0)) != 0) return;
        error_ = posix_spawnattr_setflags(&attr_, flags);
    }
    ~SpawnAttributes() {
        if (initialised_) posix_spawnattr_destroy(&attr_);
    }
    SpawnAttributes(const SpawnAttributes&) = delete;
    SpawnAttributes& operator=(const SpawnAttributes&) = delete;

    int error() const { return error_; }
    const posix_spawnattr_t* get() const { return &attr_; }

private:
    posix_spawnattr_t attr_;
    bool initialised_ = false;
    int error_ = 0;
};

}  // namespace

SpawnResult spawn(const std::string& path, const std::vector<std::string>& args,
                  SpawnOptions options) {
    SpawnAttributes attributes(options.ownProcessGroup);
    if (attributes.error() != 0) return {-1, attributes.error()};

    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    int err = posix_spawn_file_actions_init(&files);
    if (err != 0) return {-1, err};
    if (options.stdoutFd >= 0 && err == 0)
        err = posix_spawn_file_actions_adddup2(&files, options.stdoutFd, STDOUT_FILENO);
    if (options.stderrFd >= 0 && err == 0)
        err = posix_spawn_file_actions_adddup2(&files, options.stderrFd, STDERR_FILENO);
    if (options.nullInput && err == 0)
        err = posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    pid_t pid = -1;
    // glibc reports a failed exec through the return value, so an error here means no child.
    if (err == 0)
        err = ::posix_spawn(&pid, path.c_str(), &files, attributes.get(), argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (err != 0) return {-1, err};
    return {pid, 0};
}

int moveToOwnProcessGroup() {
    if (::getpgrp() == ::getpid()) return 0;
    return ::setpgid(0, 0) == 0 ? 0 : errno;
}

bool isAlive(pid_t pid) {
    if (pid <= 0) return false;
    if (::kill(pid, 0) != 0 && errno != EPERM) return false;
    // kill() still reaches a zombie. The state follows the parenthesised name, which may itself
    // hold spaces or parentheses, hence the last ')'.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return ::kill(pid, 0) == 0 || errno == EPERM;  // no /proc
    auto close = line.rfind(')');
    if (close == std::string::npos || close + 2 >= line.size()) return true;
    char state = line[close + 2];
    return state != 'Z' && state != 'X';
}

pid_t parentPid() {
    return ::getppid();
}

}  // namespace platform::process
