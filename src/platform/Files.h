#pragma once
// The file manager of the simulated Mac: the user's home and Application Support folders (inside
// the simulated Mac's root), the system's own read-only files, and the few whole-file operations
// the display-state code needs. Failures come back as false or nullopt; nothing throws.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::files {

// <root>/Users/user: the current user's home directory.
std::filesystem::path homeDirectory();
// The first user-domain Application Support folder: home + "Library/Application Support".
std::filesystem::path applicationSupport();
// Where a path of the system's own volume ("/System/Library/...") lies on the simulated Mac:
// <root> + that path. Other paths are answered unchanged.
std::filesystem::path systemPath(const std::string& path);

// The whole file; nullopt when it is missing or cannot be read.
std::optional<std::string> read(const std::filesystem::path& file);
// Writes through a temporary file beside it and a rename, so readers see the old bytes or the
// new ones, whole. False when any step fails (the target is then unchanged).
bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);
// With intermediate folders; false on failure.
bool createDirectories(const std::filesystem::path& dir);
// False when nothing was removed (no file, or it could not be removed).
bool remove(const std::filesystem::path& file);
bool exists(const std::filesystem::path& path);

// The content-modification times of a folder's entries, in seconds since the Unix epoch;
// nullopt when the folder cannot be listed.
std::optional<std::vector<double>> modificationTimes(const std::filesystem::path& dir);

}  // namespace platform::files
