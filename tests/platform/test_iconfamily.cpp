// Icon families: the PNG entry that suits a size, a plain PNG file, and damaged families.
#include "platform/IconFamily.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/HostFixture.h"

namespace {

namespace icons = platform::iconfamily;
using icons::Bytes;

// A stand-in PNG: the signature, then the size as text, so the chosen entry tells itself.
Bytes fakePng(int pixels) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (char c : std::to_string(pixels)) png.push_back(std::uint8_t(c));
    return png;
}

std::string sizeIn(const std::optional<Bytes>& png) {
    if (!png) return "none";
    return std::string(png->begin() + 8, png->end());
}

class IconFamilyTest : public mirltest::HostFixture {};

TEST_F(IconFamilyTest, TheSmallestEntryAtLeastAsWideElseTheWidest) {
    const Bytes family =
        icons::family({{16, fakePng(16)}, {128, fakePng(128)}, {512, fakePng(512)}});
    const std::pair<int, const char*> rows[] = {
        {1, "16"}, {16, "16"}, {17, "128"}, {96, "128"}, {128, "128"}, {300, "512"}, {2048, "512"}};
    for (const auto& [pixels, chosen] : rows)
        EXPECT_EQ(sizeIn(icons::pngFromFamily(family, pixels)), chosen) << pixels << " pixels";
    EXPECT_EQ(icons::typeFor(128), "ic07");
    EXPECT_EQ(icons::pixelsOf("ic10"), 1024);
}

TEST_F(IconFamilyTest, DamagedOrForeignDataGivesNoImage) {
    Bytes family = icons::family({{32, fakePng(32)}, {256, fakePng(256)}});
    EXPECT_EQ(sizeIn(icons::pngFromFamily(Bytes(family.begin(), family.begin() + 20), 64)), "none")
        << "a cut entry";
    Bytes longEntry = family;
    longEntry[8 + 7] = 0xff;  // the first entry claims more than the family holds
    EXPECT_EQ(sizeIn(icons::pngFromFamily(longEntry, 64)), "none");
    Bytes notPng = icons::family({{32, Bytes{'B', 'M', 1, 2, 3, 4, 5, 6, 7}}, {256, fakePng(256)}});
    EXPECT_EQ(sizeIn(icons::pngFromFamily(notPng, 16)), "256") << "old bitmap entries pass over";
    EXPECT_EQ(sizeIn(icons::pngFromFamily(Bytes{'i', 'c', 'o', 'n'}, 16)), "none");
    EXPECT_EQ(sizeIn(icons::pngFromFamily({}, 16)), "none");
}

TEST_F(IconFamilyTest, FilesAsTheyAre) {
    namespace fs = std::filesystem;
    const fs::path png = root() / "Iris.png", family = root() / "AppIcon.icns";
    const Bytes plain = fakePng(99), both = icons::family({{64, fakePng(64)}});
    std::ofstream(png, std::ios::binary)
        .write(reinterpret_cast<const char*>(plain.data()), long(plain.size()));
    std::ofstream(family, std::ios::binary)
        .write(reinterpret_cast<const char*>(both.data()), long(both.size()));
    EXPECT_EQ(sizeIn(icons::png(png, 16)), "99");
    EXPECT_EQ(sizeIn(icons::png(family, 16)), "64");
    EXPECT_EQ(sizeIn(icons::png(root() / "missing.icns", 16)), "none");
}

}  // namespace
