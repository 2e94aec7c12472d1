/*
 * Locates the simulated Mac's folders under host::root() and wraps whole-file operations so that
 * failures come back as return values. The filesystem calls use the error_code overloads for that
 * reason.
 */
#include "platform/Files.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <system_error>

#include "host/AtomicFile.h"
#include "host/Root.h"

namespace platform::files {

namespace fs = std::filesystem;

fs::path homeDirectory() {
    return host::root() / "Users" / "user";
}

fs::path applicationSupport() {
    return homeDirectory() / "Library" / "Application Support";
}

fs::path systemPath(const std::string& path) {
    if (!path.starts_with("/System/")) return path;
    // The leading slash is dropped because appending an absolute path with / would replace the
    // root.
    return host::root() / path.substr(1);
}

std::optional<std::string> read(const fs::path& file) {
    auto contents = host::atomicfile::readWhole(file);
    if (contents.status != host::atomicfile::Contents::Status::Read) return std::nullopt;
    return std::move(contents.bytes);
}

bool writeAtomically(const fs::path& file, std::string_view bytes) {
    // A name of its own per writer, so two writers never share a temporary file.
    std::string pattern = file.string() + ".tmp-XXXXXX";
    // mkstemp writes the chosen name into pattern, which the rename and unlink below then use.
    host::atomicfile::Fd fd(::mkstemp(pattern.data()));
    if (!fd) return false;
    // mkstemp creates the file readable by its owner only, so the mode is widened before the
    // rename makes it visible.
    const bool written =
        host::atomicfile::writeAll(fd.get(), bytes) && ::fchmod(fd.get(), 0644) == 0;
    if (!written || ::rename(pattern.c_str(), file.c_str()) != 0) {
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

bool createDirectories(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    return !ec && fs::is_directory(dir, ec);
}

bool remove(const fs::path& file) {
    std::error_code ec;
    // This also deletes an empty folder, but not one with entries.
    return fs::remove(file, ec);
}

bool exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::optional<std::vector<double>> modificationTimes(const fs::path& dir) {
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    std::vector<double> times;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        auto written = it->last_write_time(ec);
        if (ec) continue;  // gone meanwhile: it has no date
        // The file clock's epoch is up to the library, so the time is converted to the system
        // clock, which counts from 1970.
        auto system = std::chrono::file_clock::to_sys(written);
        times.push_back(std::chrono::duration<double>(system.time_since_epoch()).count());
    }
    return times;
}

}  // namespace platform::files
