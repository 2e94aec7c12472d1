/*
 * Runs programs by path, sending the paths in a fixed table to a host tool instead. Both run() and
 * spawn() pass through resolve(), which swaps a mapped path or rewrites a shell script. run() then
 * reads a pipe to its end and reaps the child, with one deadline over both phases; spawn() hands
 * the child to its caller at once.
 */
#include "platform/SystemTools.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace platform::tools {
namespace {

struct Mapping {
    const char* path;
    const char* name;
};
constexpr Mapping kTools[] = {
    {"/usr/bin/hdiutil", "hdiutil"},     {"/usr/bin/codesign", "codesign"},
    {"/usr/bin/ditto", "ditto"},         {"/usr/bin/xattr", "xattr"},
    {"/usr/bin/open", "open"},           {"/usr/bin/killall", "killall"},
    {"/usr/bin/osascript", "osascript"}, {"/usr/bin/pmset", "pmset"}};

std::string hostTool() {
    const char* env = std::getenv("MIRL_HOST_TOOL");
    return env && *env ? env : MIRL_HOST_TOOL_PATH;
}

std::string shellQuoted(const std::string& text) {
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and reopens it: it's becomes 'it'\''s'.
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

// Keeps a longer name that starts with a tool's path from matching: in "/usr/bin/opendiff" the
// word does not end after "open".
bool isWordEnd(const std::string& text, std::size_t at) {
    return at >= text.size() || text[at] == ' ' || text[at] == ';' || text[at] == '\n';
}

// Whether a word starting at `at` is in a command's place: the script's start, after a
// separator, or after a keyword that a command follows.
bool isCommandPosition(const std::string& script, std::size_t at) {
    std::size_t end = at;
    while (end > 0 && script[end - 1] == ' ') --end;
    if (end == 0) return true;
    const char before = script[end - 1];
    if (before == ';' || before == '|' || before == '&' || before == '\n' || before == '(')
        return true;
    if (end == at) return false;  // glued to the word before
    // Takes the word before: in "if /usr/bin/pmset" it is "if", so a command follows; in "echo
    // /usr/bin/pmset" it is "echo", so the path is an argument.
    std::size_t begin = end;
    while (begin > 0 && script[begin - 1] != ' ' && script[begin - 1] != ';') --begin;
    const std::string word = script.substr(begin, end - begin);
    for (const char* keyword : {"do", "then", "else", "elif", "while", "until", "if", "!"})
        if (word == keyword) return true;
    return false;
}

// Each mapped tool path that stands as a command becomes the stand-in's invocation.
std::string rewriteScript(std::string script) {
    for (const auto& tool : kTools) {
        const std::string path = tool.path;
        const std::string replacement = shellQuoted(hostTool()) + " tool " + tool.name;
        for (std::size_t at = script.find(path); at != std::string::npos;
             at = script.find(path, at)) {
            if (isCommandPosition(script, at) && isWordEnd(script, at + path.size())) {
                script.replace(at, path.size(), replacement);
                // Skips the inserted text, which could itself hold the path and be rewritten again
                // without end.
                at += replacement.size();
            } else {
                at += path.size();
            }
        }
    }
    return script;
}

struct Fd {
    int fd = -1;
    ~Fd() { close(); }
    void close() {
        if (fd >= 0) ::close(fd);
        fd = -1;
    }
};

}  // namespace

Invocation resolve(const std::string& path, const std::vector<std::string>& args) {
    for (const auto& tool : kTools) {
        if (path == tool.path) {
            Invocation invocation{hostTool(), {"tool", tool.name}};
            invocation.args.insert(invocation.args.end(), args.begin(), args.end());
            return invocation;
        }
    }
    Invocation invocation{path, args};
    // Only the script is rewritten; later arguments are its $0 and positional parameters.
    if (path == "/bin/sh" && args.size() >= 2 && args[0] == "-c")
        invocation.args[1] = rewriteScript(args[1]);
    return invocation;
}

Result run(const std::string& path, const std::vector<std::string>& args,
           std::chrono::milliseconds limit) {
    Result result;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) {
        result.startError = errno;
        return result;
    }
    Fd readEnd{ends[0]}, writeEnd{ends[1]};
    const Invocation invocation = resolve(path, args);
    process::SpawnOptions options;
    options.stdoutFd = options.stderrFd = writeEnd.fd;
    options.nullInput = true;
    auto started = process::spawn(invocation.program, invocation.args, options);
    // Our copy must go, or the read below would never see the end of the pipe while this process
    // holds a write end.
    writeEnd.close();
    if (!started.ok()) {
        result.startError = started.error;
        return result;
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto remaining = [&] {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Clamped because poll() takes a negative timeout as no limit. With a limit of 5000 ms,
        // 1200 ms spent reading leaves 3800 ms for the exit.
        return static_cast<int>(std::max<long long>(0, left.count()));
    };
    // Read to the end first: a tool that writes much must never stall on a full pipe.
    char buffer[65536];
    for (;;) {
        pollfd p{readEnd.fd, POLLIN, 0};
        int ready = ::poll(&p, 1, remaining());
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) result.timedOut = true;
        // A failed poll() also ends the reading, but without marking a timeout, so the child is
        // still waited for.
        if (ready <= 0) break;
        ssize_t n = ::read(readEnd.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    // The output has ended; the tool still gets until the deadline to exit.
    int status = 0;
    for (;;) {
        // After a timeout the child is killed and waited for without WNOHANG, so it is reaped and
        // leaves no zombie; before that the loop checks about every millisecond.
        if (result.timedOut) ::kill(started.pid, SIGKILL);
        pid_t done = ::waitpid(started.pid, &status, result.timedOut ? 0 : WNOHANG);
        if (done == started.pid) break;
        if (done < 0 && errno != EINTR) return result;
        if (done == 0 && remaining() == 0) result.timedOut = true;
        if (done == 0 && !result.timedOut) ::usleep(1000);
    }
    // Status stays -1 even if the child exited by itself just before the kill; output read so far
    // is kept.
    if (result.timedOut) return result;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

process::SpawnResult spawn(const std::string& path, const std::vector<std::string>& args,
                           process::SpawnOptions options) {
    const Invocation invocation = resolve(path, args);
    return process::spawn(invocation.program, invocation.args, options);
}

}  // namespace platform::tools
