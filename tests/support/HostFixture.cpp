/*
 * Gives each test a temporary directory, published to child processes through MIRL_HOST, and
 * starts and awaits those children. Because startProgram passes on the current environment, a
 * program started between SetUp and TearDown sees that test's directory. Each successful start
 * needs a wait that collects the child; both waits translate the raw status through statusOf.
 */
#include "HostFixture.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

extern char** environ;

namespace mirltest {

void HostFixture::SetUp() {
    // mkdtemp replaces the X's in place, so the string must be writable and names the real
    // directory only after the call.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirl-test-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    setenv("MIRL_HOST", root_.c_str(), 1);
}

void HostFixture::TearDown() {
    unsetenv("MIRL_HOST");
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

pid_t startProgram(const std::filesystem::path& program, const std::vector<std::string>& args,
                   const StartOptions& options) {
    // Owns the argument text and is complete before pointers are taken: growing it later could
    // leave argv dangling.
    std::vector<std::string> argvStore{program.string()};
    argvStore.insert(argvStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvStore) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    constexpr int kWrite = O_WRONLY | O_CREAT | O_TRUNC;
    if (options.outFd >= 0) {
        posix_spawn_file_actions_adddup2(&files, options.outFd, STDOUT_FILENO);
    } else if (!options.out.empty()) {
        posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, options.out.c_str(), kWrite, 0600);
    }
    // File actions run in the order added, so standard output is already redirected here and
    // standard error follows it to the same place.
    if (options.err == "=out") {
        posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    } else if (!options.err.empty()) {
        posix_spawn_file_actions_addopen(&files, STDERR_FILENO, options.err.c_str(), kWrite, 0600);
    }
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    if (options.ownGroup) {
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attr, 0);
    }
    pid_t pid = -1;
    // Failure comes back as the return value, and pid is then unspecified, hence the reset.
    if (posix_spawn(&pid, program.c_str(), &files, &attr, argv.data(), environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    return pid;
}

namespace {

// An exit with 3 gives 3; death by SIGKILL (9) gives 137.
int statusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

// Polls every 2 ms, at least once even with a zero timeout. After nullopt the child is neither
// killed nor collected, so the caller can still signal it and wait again.
std::optional<int> waitExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return statusOf(status);
        if (std::chrono::steady_clock::now() > deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int waitExit(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return statusOf(status);
}

int runProgram(const std::filesystem::path& program, const std::vector<std::string>& args) {
    const pid_t pid = startProgram(program, args);
    return pid < 0 ? -1 : waitExit(pid);
}

}  // namespace mirltest
