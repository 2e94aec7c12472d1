#include "host/AtomicFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "host/Limits.h"

namespace host::atomicfile {

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

namespace {

constexpr int kReadFlags = O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;

Contents refused(int error) {
    Contents out;
    out.status = Contents::Status::Refused;
    out.error = error;
    return out;
}

}  // namespace

Contents readWhole(const std::filesystem::path& file) {
    Contents out;
    // What is no regular file is not even opened: opening a device can start it.
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return refused(0);
    } else if (errno == ELOOP ||
               (errno == ENOENT && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
        // A link that leads to no file (in a loop, or to one that is gone) is no file to read,
        // and left in place it would fail every later read the same way.
        return refused(ELOOP);
    }
    // Should it be swapped for something else meanwhile, O_NONBLOCK keeps the open from waiting
    // (a FIFO for a writer, a device for readiness), and fstat refuses it.
    Fd fd(::open(file.c_str(), kReadFlags));
    if (!fd) {
        if (errno != ENOENT && errno != ENOTDIR) {
            out.status = Contents::Status::Unreadable;
            out.error = errno;
        }
        return out;
    }
    if (::fstat(fd.get(), &st) != 0) {
        out.status = Contents::Status::Unreadable;
        out.error = errno;
        return out;
    }
    if (!S_ISREG(st.st_mode)) return refused(0);
    if (st.st_size < 0 || static_cast<std::uintmax_t>(st.st_size) > limits::kMaxFileBytes)
        return refused(EFBIG);
    out.info = st;
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            // It may still be growing; what it holds past the limit is never taken in.
            if (out.bytes.size() + static_cast<std::size_t>(n) > limits::kMaxFileBytes)
                return refused(EFBIG);
            out.bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            out.status = Contents::Status::Read;
            return out;
        } else if (errno != EINTR) {
            out.status = Contents::Status::Unreadable;
            out.error = errno;
            out.bytes.clear();
            return out;
        }
    }
}

std::string whyNotRead(const Contents& contents) {
    switch (contents.status) {
        case Contents::Status::Unreadable:
            return std::string("cannot be read: ") + std::strerror(contents.error);
        case Contents::Status::Refused:
            if (contents.error == EFBIG)
                return "is larger than " + std::to_string(limits::kMaxFileBytes) + " bytes";
            if (contents.error == ELOOP) return "is a symbolic link that leads to no file";
            return "is not a regular file";
        default:
            return {};
    }
}

bool writeAll(int fd, std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

Fd openLockFile(const std::filesystem::path& lockPath) {
    return Fd(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644));
}

bool lockExclusive(const Fd& lock) {
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) return false;
    return true;
}

bool replace(const std::filesystem::path& file, std::string_view bytes,
             std::optional<struct stat>* written) {
    const std::string temp = file.string() + ".tmp";
    // A fresh inode each time: truncating one that holds data makes ext4 flush it on close.
    int raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (raw < 0 && errno == EEXIST) {  // left by a writer that died
        ::unlink(temp.c_str());
        raw = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    }
    Fd fd(raw);
    if (!fd) return false;
    const bool wrote = writeAll(fd.get(), bytes);
    int error = wrote ? 0 : errno;
    if (wrote && written) {
        struct stat st {};
        if (::fstat(fd.get(), &st) == 0)
            *written = st;
        else
            written->reset();
    }
    fd = Fd();
    if (wrote) {
        // Exchanging the two names replaces the file as atomically as rename() does, but spares
        // ext4 the data flush it starts when rename() replaces an existing file (about 0.2 ms
        // each time). The old file then sits under the temporary name until it is unlinked.
        // Where the exchange is not supported, or there is no file yet, a plain rename does it.
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
            ::unlink(temp.c_str());
            return true;
        }
        if (::rename(temp.c_str(), file.c_str()) == 0) return true;
        error = errno;
    }
    ::unlink(temp.c_str());
    errno = error;
    return false;
}

std::filesystem::path keptAsidePath(const std::filesystem::path& file, std::int64_t unixSeconds,
                                    int pid, int attempt) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
    std::string name = file.filename().string();
    name.append(".corrupt-").append(stamp).append("-").append(std::to_string(pid));
    if (attempt > 1) name.append("-").append(std::to_string(attempt));
    return file.parent_path() / name;
}

std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file) {
    const auto now = static_cast<std::int64_t>(std::time(nullptr));
    const int pid = static_cast<int>(::getpid());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        auto kept = keptAsidePath(file, now, pid, attempt);
        // A hard link leaves the original in place until its replacement is put over it.
        if (::link(file.c_str(), kept.c_str()) == 0) return kept;
        if (errno == EEXIST) continue;
        // Some file systems have no hard links, and a directory takes none: move it instead.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return kept;
        if (errno == EEXIST) continue;
        return std::nullopt;
    }
    errno = EEXIST;
    return std::nullopt;
}

}  // namespace host::atomicfile
