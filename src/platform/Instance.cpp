#include "platform/Instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>

#include "host/Root.h"
#include "host/State.h"
#include "host/Values.h"
#include "platform/Bundle.h"

namespace platform::instance {
namespace {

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
        const bool ours = id && *id == identifier && pid &&
                          (*pid == self || *pid <= 0 || *pid > INT32_MAX ||
                           (::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH));
        if (!ours) kept.push_back(entry);
    }
    *list = std::move(kept);
}

}  // namespace

std::optional<Claim> claim(const std::string& bundleIdentifier) {
    std::filesystem::path path;
    try {
        path = host::ensureDir(host::root() / "Launch") / (fileName(bundleIdentifier) + ".lock");
    } catch (const std::filesystem::filesystem_error& e) {
        errno = e.code().value() ? e.code().value() : EIO;
        return std::nullopt;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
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
        pruneEntries(state, bundleIdentifier, self);
        if (!state["applications"].is_array()) state["applications"] = host::Json::array();
        state["applications"].push_back(
            {{"bundleIdentifier", bundleIdentifier}, {"name", name}, {"pid", self}});
    });
    return Claim(bundleIdentifier, fd);
}

Claim::Claim(Claim&& other) noexcept : identifier_(std::move(other.identifier_)), fd_(other.fd_) {
    other.fd_ = -1;
}

Claim& Claim::operator=(Claim&& other) noexcept {
    if (this != &other) {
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
        host::update([&](host::Json& state) { pruneEntries(state, identifier_, self); });
    } catch (...) {
        // The entry names our pid, which the workspace stops reporting once we are gone.
    }
    ::close(fd_);
    fd_ = -1;
}

std::string channelName(const std::string& bundleIdentifier) {
    return "mirl-" + hex(fnv1a(host::root().string() + '\n' + bundleIdentifier));
}

}  // namespace platform::instance
