#pragma once
// The simulated Mac's disk images: one file that holds a folder tree (directories, regular files
// with their permission bits, symbolic links), made by `hdiutil create` and unpacked by
// `hdiutil attach`. Errors come back as text for the tool to print; nothing throws.
//
// Format: the line "MIRL-DMG 1", then one record per entry in tree order: a header line
// "KIND MODE SIZE PATH" (KIND d, f or l; MODE octal; SIZE the payload's bytes; PATH relative,
// '/'-separated), the payload (file contents or link target) and a line feed; last the line
// "end". Paths are checked on the way in: no absolute path, no "." or "..", nothing below a
// symbolic link, so an image can never write outside the folder it is unpacked into.
#include <filesystem>
#include <string>

namespace host::diskimage {

// Packs the tree under `source` into `image` (replaced when it exists). Empty on success.
std::string create(const std::filesystem::path& source, const std::filesystem::path& image);

// Unpacks `image` into the empty directory `into`. Empty on success; on failure what was
// unpacked so far is left for the caller to remove.
std::string extract(const std::filesystem::path& image, const std::filesystem::path& into);

}  // namespace host::diskimage
