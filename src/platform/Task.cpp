/*
 * Starts a child process and owns its pid and, if asked for, the read end of its output pipe.
 * launch() returns a Task in every case, carrying an errno when the start failed. The child is
 * reaped through waitUntilExit() or isRunning(), which both record the status, and the destructor
 * closes the descriptor and deals with a child not yet reaped.
 */
#include "platform/Task.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "host/State.h"
#include "platform/Process.h"
#include "platform/SystemTools.h"

namespace platform {
namespace {

int statusOf(int status) {
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // Follows the shell's convention: a child ended by SIGTERM (15) gives 143.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

class OwnedFd {
public:
    explicit OwnedFd(int fd = -1) : fd_(fd) {}
    ~OwnedFd() {
        if (fd_ >= 0) ::close(fd_);
    }
    OwnedFd(const OwnedFd&) = delete;
    OwnedFd& operator=(const OwnedFd&) = delete;
    int get() const { return fd_; }
    int release() {
        int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

}  // namespace

Invocation resolveTool(const std::string& path, const std::vector<std::string>& args) {
    tools::Invocation resolved = tools::resolve(path, args);
    return {std::move(resolved.program), std::move(resolved.args)};
}

Task Task::launch(const std::string& path, const std::vector<std::string>& args, Stream output,
                  Stream errors) {
    Task task;
    // Tests the path as given, before resolveTool() maps it, and fails as if the executable did
    // not exist.
    if (host::isMissing("tools", path)) {
        task.error_ = ENOENT;
        return task;
    }
    OwnedFd null(output == Stream::Null || errors == Stream::Null
                     ? ::open("/dev/null", O_RDWR | O_CLOEXEC)
                     : -1);
    int pipeFds[2] = {-1, -1};
    if (output == Stream::Pipe && ::pipe2(pipeFds, O_CLOEXEC) != 0) {
        task.error_ = errno;
        return task;
    }
    OwnedFd readEnd(pipeFds[0]), writeEnd(pipeFds[1]);
    process::SpawnOptions options;
    options.nullInput = true;
    if (output == Stream::Pipe) options.stdoutFd = writeEnd.get();
    if (output == Stream::Null) options.stdoutFd = null.get();
    if (errors == Stream::Null) options.stderrFd = null.get();
    if ((output == Stream::Null || errors == Stream::Null) && null.get() < 0) {
        task.error_ = errno;
        return task;
    }
    const Invocation run = resolveTool(path, args);
    auto started = process::spawn(run.path, run.args, options);
    if (!started.ok()) {
        task.error_ = started.error;
        return task;
    }
    task.pid_ = started.pid;
    // Our write end closes when launch() returns, so the reader sees the end of the output once
    // the child's side has closed too.
    task.outputFd_ = readEnd.release();
    return task;
}

Task::Task(Task&& other) noexcept
    : pid_(other.pid_),
      error_(other.error_),
      outputFd_(other.outputFd_),
      reaped_(other.reaped_),
      terminated_(other.terminated_),
      status_(other.status_) {
    // The moved-from task must own nothing, or its destructor would close the descriptor and reap
    // the child under the new owner.
    other.pid_ = -1;
    other.outputFd_ = -1;
}

Task::~Task() {
    if (outputFd_ >= 0) ::close(outputFd_);
    if (pid_ <= 0 || reaped_) return;
    // Only a child that was sent SIGTERM is waited for: 200 checks 10 ms apart give it about 2
    // seconds before SIGKILL.
    if (!terminated_) {
        isRunning();  // reaps it when it has ended; a child still running is left to itself
        return;
    }
    // A child that ignores SIGTERM must not hold up its parent for ever.
    for (int i = 0; i < 200 && isRunning(); ++i) ::usleep(10000);
    if (!reaped_) {
        ::kill(pid_, SIGKILL);
        waitUntilExit();
    }
}

std::string Task::readOutputToEnd() {
    std::string out;
    if (outputFd_ < 0) return out;
    char buffer[4096];
    for (;;) {
        ssize_t n = ::read(outputFd_, buffer, sizeof buffer);
        if (n > 0) {
            out.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    ::close(outputFd_);
    outputFd_ = -1;
    return out;
}

int Task::waitUntilExit() {
    if (pid_ <= 0) return -1;
    // A reaped pid can no longer be waited for and may be reused, so the stored status answers.
    if (reaped_) return status_;
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    reaped_ = true;
    status_ = statusOf(status);
    return status_;
}

bool Task::isRunning() {
    if (pid_ <= 0 || reaped_) return false;
    int status = 0;
    pid_t result = ::waitpid(pid_, &status, WNOHANG);
    if (result == 0) return true;
    // Also set when waitpid() fails, with status -1, so nothing later signals or waits for that
    // pid.
    reaped_ = true;
    status_ = result == pid_ ? statusOf(status) : -1;
    return false;
}

void Task::terminate() {
    // After reaping, the pid may belong to another process.
    if (pid_ <= 0 || reaped_) return;
    ::kill(pid_, SIGTERM);
    terminated_ = true;
}

}  // namespace platform
