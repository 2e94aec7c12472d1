#pragma once
// Facts about the volume a path lies on.
#include <filesystem>
#include <optional>

namespace platform::volume {

// Whether the volume holding `path` is mounted read-only: the file system's own flag, and on
// the simulated Mac also its attached disk images ("mounts") and the folders it lists in
// "readOnlyVolumes". nullopt when the volume cannot be asked (the path does not exist, say).
std::optional<bool> isReadOnly(const std::filesystem::path& path);

}  // namespace platform::volume
