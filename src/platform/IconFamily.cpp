/*
 * Picks the best fitting PNG image out of an icon family, and builds a family from PNG images.
 * Reading walks the entries by their lengths, remembers the offset of the best one and copies its
 * data at the end. Writing appends the entries and fills in the total length last.
 */
#include "platform/IconFamily.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::iconfamily {
namespace {

struct Kind {
    const char* type;
    int pixels;
};

// The PNG entry types with their pixel sizes; the @2x types repeat a size under another name.
constexpr std::array<Kind, 11> kKinds{{{"icp4", 16},
                                       {"icp5", 32},
                                       {"icp6", 64},
                                       {"ic07", 128},
                                       {"ic08", 256},
                                       {"ic09", 512},
                                       {"ic10", 1024},
                                       {"ic11", 32},
                                       {"ic12", 64},
                                       {"ic13", 256},
                                       {"ic14", 512}}};
constexpr std::uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::size_t kHeader = 8;

bool isPng(const std::uint8_t* data, std::size_t size) {
    return size >= sizeof kPngSignature &&
           std::memcmp(data, kPngSignature, sizeof kPngSignature) == 0;
}

// Bytes 00 00 01 00 give 256. Each byte is widened to 32 unsigned bits before its shift, since a
// plain uint8_t would be promoted to a signed int.
std::uint32_t bigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

void putBigEndian(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

}  // namespace

int pixelsOf(const std::string& type) {
    for (const Kind& k : kKinds)
        if (type == k.type) return k.pixels;
    return 0;
}

// The first match wins, so the order of kKinds matters: 32 gives "icp5", not "ic11", and 256 gives
// "ic08", not "ic13".
std::string typeFor(int pixels) {
    for (const Kind& k : kKinds)
        if (k.pixels == pixels) return k.type;
    return {};
}

std::optional<Bytes> pngFromFamily(const Bytes& family, int pixels) {
    if (family.size() < kHeader || std::memcmp(family.data(), "icns", 4) != 0) return std::nullopt;
    // The walk stops at the shorter of the real size and the declared one, so a family cut short
    // is not read past its end.
    const std::size_t end = std::min<std::size_t>(family.size(), bigEndian(&family[4]));
    std::optional<std::pair<int, std::size_t>> best;  // pixels, offset of the entry
    for (std::size_t at = kHeader; at + kHeader <= end;) {
        const std::size_t length = bigEndian(&family[at + 4]);
        // An entry's length counts its own 8-byte header. A length of 0 would keep the loop on the
        // same entry for ever. Entries accepted before a damaged one still count.
        if (length < kHeader || length > end - at) break;  // a damaged entry ends the family
        const int size = pixelsOf(std::string(reinterpret_cast<const char*>(&family[at]), 4));
        if (size > 0 && isPng(&family[at + kHeader], length - kHeader)) {
            // For 100 pixels and entries of 64, 256 and 128: 64 is taken first, 256 replaces it as
            // 64 is too small, then 128 replaces 256 as the closer fit. Of equal sizes the earlier
            // entry stays.
            const bool better =
                !best ||
                (best->first < pixels ? size > best->first : size >= pixels && size < best->first);
            if (better) best = std::pair(size, at);
        }
        at += length;
    }
    if (!best) return std::nullopt;
    const std::size_t at = best->second;
    return Bytes(family.begin() + long(at + kHeader),
                 family.begin() + long(at + bigEndian(&family[at + 4])));
}

std::optional<Bytes> png(const std::filesystem::path& file, int pixels) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    Bytes bytes{std::istreambuf_iterator<char>(in), {}};
    if (isPng(bytes.data(), bytes.size())) return bytes;
    return pngFromFamily(bytes, pixels);
}

Bytes family(const std::vector<std::pair<int, Bytes>>& pngs) {
    Bytes out{'i', 'c', 'n', 's', 0, 0, 0, 0};
    for (const auto& [pixels, data] : pngs) {
        const std::string type = typeFor(pixels);
        if (type.empty()) continue;
        out.insert(out.end(), type.begin(), type.end());
        putBigEndian(out, std::uint32_t(kHeader + data.size()));
        out.insert(out.end(), data.begin(), data.end());
    }
    Bytes length;
    putBigEndian(length, std::uint32_t(out.size()));
    // Overwrites the four zero bytes after "icns" with the full size, header included; with no
    // images that is 8.
    std::copy(length.begin(), length.end(), out.begin() + 4);
    return out;
}

}  // namespace platform::iconfamily
