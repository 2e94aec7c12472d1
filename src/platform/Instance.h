#pragma once
// One running instance per bundle identifier, as the system's launch services keep it on the
// simulated Mac. claim() is atomic: it takes an exclusive flock on
// <root>/Launch/<identifier>.lock without waiting, so of two launches at the same moment
// exactly one wins; the lock is the kernel's, so a killed holder releases it at once. The
// winner is also listed among the running applications (with its pid) until the claim goes.
#include <filesystem>
#include <optional>
#include <string>

namespace platform::instance {

class Claim {
public:
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&& other) noexcept;
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    // Drops the running-application entry and releases the lock.
    ~Claim();

    const std::string& bundleIdentifier() const { return identifier_; }

private:
    friend std::optional<Claim> claim(const std::string& bundleIdentifier);
    Claim(std::string identifier, int fd) : identifier_(std::move(identifier)), fd_(fd) {}
    void release();
    std::string identifier_;
    int fd_ = -1;
};

// nullopt when another live process holds the identifier (errno EWOULDBLOCK) or the lock file
// cannot be made (errno says why: the root cannot be written, say). Identifiers with characters
// other than letters, digits, '.', '-' and
// '_' are kept apart by a hash, never used as a path as they are.
std::optional<Claim> claim(const std::string& bundleIdentifier);

// Where the running instance's message channel (a local socket) lives: the same path for every
// process sharing this root and identifier, different for other roots. The folder holding it is
// made on first use and entered by this user only: <root>/Channels, or, where that path is too
// long for a socket, a folder of the runtime directory ($XDG_RUNTIME_DIR). nullopt (errno set)
// when neither is there, or the folder found is not a directory of this user's that only this
// user can enter.
std::optional<std::filesystem::path> channelPath(const std::string& bundleIdentifier);

}  // namespace platform::instance
