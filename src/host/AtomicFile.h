#pragma once
// The pieces of a file shared by several processes: whole-file reads, an exclusive lock on a
// lock file beside it, an atomic replace, and keeping a malformed file aside under a fresh name.
// Used by the simulated Mac's state file and by the preferences files.
//
// Reads never wait on a file that cannot answer: they open without blocking, take only regular
// files, and stop at host::limits::kMaxFileBytes. What they refuse counts as malformed.
//
// Failures are answered the POSIX way (false, nullopt or an invalid Fd, with errno set); what
// they mean and who is told is the caller's business.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace host::atomicfile {

// Owns a file descriptor; closing it releases any flock taken on it.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct Contents {
    enum class Status {
        Missing,     // no such file (or a missing directory on the way)
        Unreadable,  // it exists, but could not be opened or read through: see error
        // Not a regular file (error 0), a symbolic link that leads to no file (in a loop or
        // dangling: error ELOOP), or larger than kMaxFileBytes (error EFBIG).
        Refused,
        Read,
    };
    Status status = Status::Missing;
    int error = 0;  // errno when Unreadable or Refused
    std::string bytes;
    // The opened file's fstat, when it could be opened and fstat answered.
    std::optional<struct stat> info;
};

Contents readWhole(const std::filesystem::path& file);

// Why a file was not read, for a message: "is not a regular file", "cannot be read: ...".
// Empty when it was read or is missing.
std::string whyNotRead(const Contents& contents);

// Writes every byte, retrying short writes and EINTR.
bool writeAll(int fd, std::string_view bytes);

// The lock file, opened for reading and writing (without blocking) and created when missing.
Fd openLockFile(const std::filesystem::path& lockPath);
// Blocks until this process holds an exclusive flock on `lock`.
bool lockExclusive(const Fd& lock);

// Puts `bytes` in place as the contents of `file`: every reader sees the old file or the new one,
// whole. The caller holds the writers' lock, since the temporary file beside it (<file>.tmp) has
// a fixed name. `written`, when given, receives the new file's fstat (nullopt if fstat failed);
// putting the file in place keeps all of it. No fsync: what we guard against is a process being
// killed, and a file put in place survives that; a machine crash may lose the last writes, as
// it may on the real system.
bool replace(const std::filesystem::path& file, std::string_view bytes,
             std::optional<struct stat>* written = nullptr);

// The name a malformed file is kept under: <file>.corrupt-<UTC time>-<pid>, with -<attempt>
// appended from the second attempt on.
std::filesystem::path keptAsidePath(const std::filesystem::path& file, std::int64_t unixSeconds,
                                    int pid, int attempt);

// Keeps `file` under the first free keptAsidePath() of this second and process, never replacing
// an existing file; answers that name. The file stays in place as well where the file system
// allows a hard link, so it is never missing before its replacement is put in place. nullopt
// with errno set on failure (ENOENT: the file is gone).
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file);

}  // namespace host::atomicfile
