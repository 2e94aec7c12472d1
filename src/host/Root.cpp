/*
 * Works out the state folder from the environment and creates directories on demand. A variable
 * that is set but empty counts as unset.
 */
#include "host/Root.h"

#include <cstdlib>
#include <system_error>

namespace host {

std::filesystem::path root() {
    if (const char* explicitRoot = std::getenv("MIRL_HOST"); explicitRoot && *explicitRoot)
        return explicitRoot;
    std::filesystem::path state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg) {
        state = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        state = std::filesystem::path(home) / ".local" / "state";
    } else {
        state = "/tmp";
    }
    // With only HOME=/home/u set, this gives /home/u/.local/state/mirl/host.
    return state / "mirl" / "host";
}

const std::filesystem::path& ensureDir(const std::filesystem::path& dir) {
    std::error_code ec;
    // The error-code form does not throw for a directory that cannot be made; the path is returned
    // either way.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::filesystem::path preferencesDir() {
    // Held in a local because ensureDir returns a reference to its argument, which would dangle
    // for a temporary.
    auto dir = root() / "Preferences";
    ensureDir(dir);
    return dir;
}

}  // namespace host
