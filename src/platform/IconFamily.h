#pragma once
// Application icons as the workspace reads them from a bundle: an icon family file (.icns, the
// Mac's format: "icns", a big-endian length, then entries of a four-letter type, a big-endian
// length and the data) whose entries are PNG images at fixed pixel sizes, or a single PNG file.
// Only PNG entries are read; the older packed bitmap entries are passed over.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::iconfamily {

using Bytes = std::vector<std::uint8_t>;

// The pixel size of a PNG entry type ("ic07" is 128, "ic10" 1024 ...); 0 for other types.
int pixelsOf(const std::string& type);
// The PNG entry type for a pixel size (16, 32, 64, 128, 256, 512, 1024); empty for others.
std::string typeFor(int pixels);

// The PNG data for an icon shown `pixels` wide: from a family, the smallest entry at least that
// wide, else the widest; a PNG file as it is. Nullopt when the file cannot be read or holds no
// PNG image.
std::optional<Bytes> png(const std::filesystem::path& file, int pixels);
// The same from a family's bytes.
std::optional<Bytes> pngFromFamily(const Bytes& family, int pixels);

// A family of PNG images, each with its pixel size (sizes typeFor does not know are left out).
Bytes family(const std::vector<std::pair<int, Bytes>>& pngs);

}  // namespace platform::iconfamily
