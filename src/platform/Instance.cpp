/*
 * Holds a bundle identifier for one process through a file lock and lists the holder in the
 * state's "applications" meanwhile. claim() takes the lock and then edits the list; the Claim owns
 * the descriptor, and its release removes the entry before letting the lock go. channelPath()
 * needs no claim: it picks a socket path short enough for the system and makes its folder private.
 */
#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "host/Root.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Bundle.h"

namespace platform::instance {
namespace {

// Depends on nothing but the text and these constants, so separate processes derive the same file
// name, which std::hash does not promise. Changing a constant would move the lock and socket files
// of hashed names.
std::uint64_t fnv1a(const std::string& text) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(std::uint64_t value) {
    char buffer[17];
    std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(value));
    return buffer;
}

// A '/' fails the character check and the leading-dot rule excludes "..", so an accepted name
// stays one component inside its folder.
bool plainName(const std::string& name) {
    if (name.empty() || name.size() > 100 || name[0] == '.') return false;
    for (unsigned char c : name)
        if (!(std::isalnum(c) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

std::string fileName(const std::string& identifier) {
    return plainName(identifier) ? identifier : "id-" + hex(fnv1a(identifier));
}

// Drops this process's entry, and entries of processes that have ended, for the identifier.
void pruneEntries(host::Json& state, const std::string& identifier, pid_t self) {
    host::Json* list =
        state.is_object() && state.contains("applications") ? &state["applications"] : nullptr;
    if (!list || !list->is_array()) return;
    host::Json kept = host::Json::array();
    for (const auto& entry : *list) {
        const std::string* id =
            host::values::string(host::values::member(entry, "bundleIdentifier"));
        auto pid = host::values::integer(host::values::member(entry, "pid"));
        // Signal 0 only probes. ESRCH means the process has ended, while EPERM means it lives
        // under another user, so its entry stays. Pids of 0 or less, which kill would take for
        // process groups, and those above INT32_MAX are dropped without a probe. An entry without
        // an integer pid stays.
        const bool ours = id && *id == identifier && pid &&
                          (*pid == self || *pid <= 0 || *pid > INT32_MAX ||
                           (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH));
        if (!ours) kept.push_back(entry);
    }
    *list = std::move(kept);
}

}  // namespace

std::optional<Claim> claim(const std::string& bundleIdentifier) {
    // A folder that cannot be made fails the open below, with errno saying why.
    const std::filesystem::path path =
        host::ensureDir(host::root() / "Launch") / (fileName(bundleIdentifier) + ".lock");
    // A flock belongs to the open file description, so without O_CLOEXEC a program started from
    // here could keep the lock held after this process ends.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close may change errno, which callers read to tell a held identifier from other
        // failures.
        const int err = errno;
        ::close(fd);
        errno = err;
        return std::nullopt;
    }
    const pid_t self = ::getpid();
    std::string name = "Mirl Tove";
    if (auto info = bundle::infoDictionary()) {
        auto it = info->find("CFBundleName");
        if (it != info->end() && it->second.asString()) name = *it->second.asString();
    }
    host::update([&](host::Json& state) {
        // Pruning first clears what a killed holder left behind, so the new entry does not stand
        // beside a stale one.
        pruneEntries(state, bundleIdentifier, self);
        if (!state["applications"].is_array()) state["applications"] = host::Json::array();
        state["applications"].push_back(
            {{"bundleIdentifier", bundleIdentifier}, {"name", name}, {"pid", self}});
    });
    return Claim(bundleIdentifier, fd);
}

Claim::Claim(Claim&& other) noexcept : identifier_(std::move(other.identifier_)), fd_(other.fd_) {
    // A descriptor of -1 makes release() do nothing, so the moved-from object neither closes the
    // lock nor removes the entry.
    other.fd_ = -1;
}

Claim& Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
        // Gives up the claim held so far before taking the other. The self check above keeps a
        // self-move from releasing its own lock.
        release();
        identifier_ = std::move(other.identifier_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

Claim::~Claim() {
    release();
}

void Claim::release() {
    if (fd_ < 0) return;
    const pid_t self = ::getpid();
    try {
        // Done while the lock is still held: after the close this process could claim the
        // identifier again, and pruning by pid would then remove the new entry.
        host::update([&](host::Json& state) { pruneEntries(state, identifier_, self); });
    } catch (...) {
        // The entry names our pid, which the workspace stops reporting once we are gone.
    }
    ::close(fd_);
    fd_ = -1;
}

namespace {

// A folder only this user can enter: made so when missing; one that is there must be this
// user's own directory (a link to one does not count), and loses any group or other access.
bool privateFolder(const std::filesystem::path& dir) {
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    if (::lstat(dir.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
        errno = EPERM;
        return false;
    }
    return (st.st_mode & 077) == 0 || ::chmod(dir.c_str(), 0700) == 0;
}

bool fitsSocket(const std::filesystem::path& path) {
    // Strictly less, to leave room for the terminating null: with a 108-byte sun_path the longest
    // path is 107 bytes.
    return path.native().size() < sizeof(sockaddr_un::sun_path);
}

}  // namespace

std::optional<std::filesystem::path> channelPath(const std::string& bundleIdentifier) {
    const std::filesystem::path root = host::root();
    std::filesystem::path inRoot = root / "Channels" / (fileName(bundleIdentifier) + ".socket");
    // A long but plain identifier is swapped for its hash, which makes the file name 26
    // characters, before the root is given up as too long.
    if (!fitsSocket(inRoot))
        inRoot.replace_filename("id-" + hex(fnv1a(bundleIdentifier)) + ".socket");
    if (fitsSocket(inRoot)) {
        // mkdir in privateFolder makes one level only, so the root has to exist first.
        host::ensureDir(root);
        if (!privateFolder(inRoot.parent_path())) return std::nullopt;
        return inRoot;
    }
    // The runtime directory is the user's own (0700) for the session; roots share it.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!runtime || runtime[0] != '/' || ::stat(runtime, &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    // The hash covers the root as well, because different roots share this folder. The newline
    // marks where the root ends and the identifier begins.
    const std::filesystem::path inRuntime =
        std::filesystem::path(runtime) / "mirl" /
        (hex(fnv1a(root.string() + '\n' + bundleIdentifier)) + ".socket");
    if (!fitsSocket(inRuntime)) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    if (!privateFolder(inRuntime.parent_path())) return std::nullopt;
    return inRuntime;
}

}  // namespace platform::instance
