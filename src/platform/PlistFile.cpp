#include "platform/PlistFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "host/Root.h"
#include "platform/Log.h"

namespace platform::plistfile {

namespace {

constexpr const char* kSubsystem = "app.mirl.platform";
constexpr const char* kCategory = "defaults";

void report(const std::string& message) {
    ulog::log(kSubsystem, kCategory, message);
    std::fprintf(stderr, "mirl: %s\n", message.c_str());
}

std::string describe(int error) {
    return std::strerror(error);
}

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

struct FileBytes {
    bool exists = false;
    int error = 0;  // errno of a file that exists but could not be read
    std::string bytes;
};

FileBytes readBytes(const std::filesystem::path& file) {
    FileBytes out;
    Fd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd) {
        if (errno != ENOENT && errno != ENOTDIR) {
            out.exists = true;
            out.error = errno;
        }
        return out;
    }
    out.exists = true;
    struct stat st {};
    if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n > 0) {
            out.bytes.append(buffer, static_cast<std::size_t>(n));
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            out.error = errno;
            break;
        }
    }
    return out;
}

bool writeAll(int fd, const std::string& bytes) {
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

// Keeps the malformed file under a fresh name without ever replacing an existing file: a hard
// link leaves the original in place until the new contents are renamed over it.
std::optional<std::filesystem::path> keepAside(const std::filesystem::path& file, int& error) {
    std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
    int pid = static_cast<int>(::getpid());
    for (int attempt = 1; attempt <= 100; ++attempt) {
        auto kept = keptAsidePath(file, now, pid, attempt);
        if (::link(file.c_str(), kept.c_str()) == 0) return kept;
        if (errno == EEXIST) continue;
        // Some file systems have no hard links.
        if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0)
            return kept;
        if (errno == EEXIST) continue;
        error = errno;
        return std::nullopt;
    }
    error = EEXIST;
    return std::nullopt;
}

// Writes `bytes` as the new contents of `file` by an atomic rename. There is no fsync: what we
// guard against is a process being killed, and a renamed file survives that; a machine crash
// may lose the last writes, as it may on the real system.
bool replace(const std::filesystem::path& file, const std::string& bytes, int& error) {
    std::string temp = file.string() + ".tmp-XXXXXX";
    int raw = ::mkostemp(temp.data(), O_CLOEXEC);
    if (raw < 0) {
        error = errno;
        return false;
    }
    bool ok;
    {
        Fd fd(raw);
        ok = writeAll(fd.get(), bytes);
        if (!ok) error = errno;
    }
    if (ok && ::rename(temp.c_str(), file.c_str()) != 0) {
        error = errno;
        ok = false;
    }
    if (!ok) ::unlink(temp.c_str());
    return ok;
}

}  // namespace

std::optional<plist::Dict> decode(std::string_view bytes) {
    auto value = plist::parse(bytes.data(), bytes.size());
    if (!value) return std::nullopt;
    auto* dict = value->asDict();
    if (!dict) return std::nullopt;
    return std::move(*dict);
}

bool isFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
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

plist::Dict read(const std::filesystem::path& file) {
    auto current = readBytes(file);
    if (!current.exists || current.error) return {};
    auto dict = decode(current.bytes);
    return dict ? std::move(*dict) : plist::Dict{};
}

void update(const std::filesystem::path& file, const std::function<void(plist::Dict&)>& change) {
    host::ensureDir(file.parent_path());
    std::string lockPath = file.string() + ".lock";
    Fd lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (!lock) {
        report("Could not open the lock file " + lockPath + ": " + describe(errno));
        return;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            report("Could not lock " + lockPath + ": " + describe(errno));
            return;
        }
    }

    auto current = readBytes(file);
    if (current.error) {
        report("Could not read the preferences file " + file.string() + ": " +
               describe(current.error) + "; left it as it is and dropped the change");
        return;
    }
    plist::Dict dict;
    bool malformed = false;
    if (current.exists) {
        auto decoded = decode(current.bytes);
        if (decoded) {
            dict = std::move(*decoded);
        } else {
            malformed = true;
        }
    }
    if (malformed) {
        int error = 0;
        auto kept = keepAside(file, error);
        if (!kept) {
            report("The preferences file " + file.string() +
                   " is malformed and could not be kept aside (" + describe(error) +
                   "); left it as it is and dropped the change");
            return;
        }
        report("The preferences file " + file.string() + " is malformed; kept it as " +
               kept->string() + " and started the domain afresh");
    }

    plist::Dict before = dict;
    change(dict);
    if (!malformed && dict == before) return;

    std::string bytes = plist::toBinary(plist::Value(std::move(dict)));
    int error = 0;
    if (bytes.empty())
        report("Could not encode the preferences for " + file.string());
    else if (!replace(file, bytes, error))
        report("Could not write the preferences file " + file.string() + ": " + describe(error));
}

}  // namespace platform::plistfile
