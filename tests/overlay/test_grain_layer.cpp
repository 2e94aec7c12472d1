/*
 * Checks the grain texture from file to screen: decoding the bundled picture, its statistics as
 * noise, how a layer repeats it, and where the application looks for it. Decoding and drawing are
 * tested in this process, the drawing with a small coloured tile whose pixels can be told apart.
 * Finding the texture is tested by running a helper program, since the result depends on where the
 * executable lies and the log line is limited per process. The helper reports through its exit
 * status and the shared log.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include <QColorSpace>
#include <QImage>
#include <QPainter>

#include "OverlayApp.h"
#include "overlay/GrainLayer.h"
#include "platform/UnifiedLog.h"
#include "support/HostFixture.h"

namespace {

const std::filesystem::path kBundledTile =
    std::filesystem::path(MIRL_BUNDLE_DIR) / "Contents" / "Resources" / "cotton@2x.png";

class GrainLayerTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        // This override replaces the base version, so the host's own set-up has to be called
        // explicitly.
        HostFixture::SetUp();
        overlaytest::ensureApplication();
    }
};

TEST_F(GrainLayerTest, BundledTileDecodesToAnSrgbPremultipliedBitmap) {
    const auto tile = GrainLayer::decodeTile(kBundledTile);
    ASSERT_TRUE(tile) << kBundledTile;
    EXPECT_EQ(tile->size(), QSize(1000, 1000));
    EXPECT_EQ(tile->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(tile->colorSpace(), QColorSpace(QColorSpace::SRgb));
    // The file name carries @2x, yet the ratio stays 1, so sizes here are plain pixels.
    EXPECT_EQ(tile->devicePixelRatio(), 1.0);

    EXPECT_FALSE(GrainLayer::decodeTile(root() / "absent.png"));
    // The right name with the wrong content: decoding has to fail on what the file holds.
    const auto notAnImage = root() / "cotton@2x.png";
    std::FILE* f = std::fopen(notAnImage.c_str(), "w");
    std::fputs("not a png", f);
    std::fclose(f);
    EXPECT_FALSE(GrainLayer::decodeTile(notAnImage));
}

// Lighter specks are white, darker ones black, each with an alpha: the signed amount.
double grainAt(const QImage& tile, int x, int y) {
    // White at alpha 0.2 gives +0.2 and black at alpha 0.2 gives -0.2; a fully transparent pixel
    // gives 0 either way.
    const QColor c = tile.pixelColor(x, y);
    return (c.red() > 127 ? 1 : -1) * c.alphaF();
}

TEST_F(GrainLayerTest, BundledTileIsSubtleSeamlessNoise) {
    const auto tile = GrainLayer::decodeTile(kBundledTile);
    ASSERT_TRUE(tile);
    double sum = 0, sumSquares = 0, strongest = 0;
    double acrossSeam = 0, inside = 0;
    // One side serves for both directions, which relies on the tile being square.
    const int n = tile->width();
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const double g = grainAt(*tile, x, y);
            sum += g;
            sumSquares += g * g;
            strongest = std::max(strongest, std::abs(g));
        }
        // y runs along both seams at once: last column against first, and last row against first.
        acrossSeam += std::abs(grainAt(*tile, n - 1, y) - grainAt(*tile, 0, y)) +
                      std::abs(grainAt(*tile, y, n - 1) - grainAt(*tile, y, 0));
        // The same number of neighbouring pairs taken through the middle, so the two sums compare
        // directly without averaging.
        inside += std::abs(grainAt(*tile, n / 2 - 1, y) - grainAt(*tile, n / 2, y)) +
                  std::abs(grainAt(*tile, y, n / 2 - 1) - grainAt(*tile, y, n / 2));
    }
    const double pixels = double(n) * n;
    const double mean = sum / pixels;
    // The standard deviation, as the root of the mean square less the squared mean.
    const double spread = std::sqrt(sumSquares / pixels - mean * mean);
    EXPECT_LT(std::abs(mean), 0.02);  // lightens as much as it darkens
    EXPECT_GT(spread, 0.03);          // there is grain
    EXPECT_LE(strongest, 0.5);        // and it stays subtle
    // Neighbours across the tile's edges differ no more than neighbours inside it.
    EXPECT_LT(acrossSeam, inside * 1.25);
}

TEST_F(GrainLayerTest, RenderRepeatsTheTileEvery500PointsWhateverItsPixelSize) {
    // Four tile pixels across, two down: each spans 125 x 250 points.
    QImage tile(4, 2, QImage::Format_RGBA8888_Premultiplied);
    // Four colours on top and black below, so the colour of a sample shows which tile pixel it
    // came from.
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::white};
    for (int x = 0; x < 4; ++x) {
        tile.setPixelColor(x, 0, colours[x]);
        tile.setPixelColor(x, 1, Qt::black);
    }
    for (double scale : {1.0, 2.0}) {
        GrainLayer grain;
        grain.display(QSize(1100, 700), scale, &tile);
        // One tile is kept, not the whole layer.
        EXPECT_EQ(grain.contents().size(), QSize(500, 500) * scale) << scale;
        // 1100 x 700 points reach into a third tile across and a second one down, so repeats show
        // in both directions.
        QImage layer(QSize(1100, 700) * scale, QImage::Format_ARGB32_Premultiplied);
        // With the ratio set, the painter works in points, while pixelColor below still takes
        // pixels, hence the scaling there.
        layer.setDevicePixelRatio(scale);
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        grain.paint(painter, QSizeF(1100, 700));
        painter.end();
        // At the middle of a tile pixel, whatever smoothing the drawing used.
        auto near = [&](double x, double y, QColor want) {
            const QColor got = layer.pixelColor(int(x * scale), int(y * scale));
            return std::abs(got.red() - want.red()) <= 4 &&
                   std::abs(got.green() - want.green()) <= 4 &&
                   std::abs(got.blue() - want.blue()) <= 4 && got.alpha() == 255;
        };
        // 62.5 is the middle of the first column, 0 to 125, and 312.5 that of the third, 250 to
        // 375. Further out, 687.5 - 500 = 187.5 falls in the second column, green.
        EXPECT_TRUE(near(62.5, 125, Qt::red)) << scale;
        EXPECT_TRUE(near(312.5, 125, Qt::blue)) << scale;
        EXPECT_TRUE(near(62.5, 375, Qt::black)) << scale;
        EXPECT_TRUE(near(562.5, 125, Qt::red)) << scale;         // the next tile across
        EXPECT_TRUE(near(1062.5, 500 + 125, Qt::red)) << scale;  // and down
        EXPECT_TRUE(near(687.5, 125, Qt::green)) << scale;
    }
    // Without a tile the result is a null image, not a blank one.
    EXPECT_TRUE(GrainLayer::render(nullptr, QSize(100, 100), 1).isNull());
    // A layer smaller than a tile keeps only its own part.
    EXPECT_EQ(GrainLayer::render(&tile, QSize(300, 800), 2).size(), QSize(600, 1000));
}

// Counts matching entries in the log, including those a helper process has written.
int missingLines() {
    int lines = 0;
    for (const auto& entry : platform::unifiedlog::entries())
        if (entry.message == GrainLayer::missingMessage) ++lines;
    return lines;
}

const std::filesystem::path kHelper = std::filesystem::path(MIRL_TEST_BIN_DIR) / "overlay_tile";

// Needs a fresh process, as an earlier test could have used up the one message. The helper asks
// for the tile and then builds overlays twice, yet only one line may appear; status 2 means every
// layer stayed empty.
TEST_F(GrainLayerTest, MissingTextureIsLoggedOncePerProcess) {
    // Outside any bundle there is no texture.
    ASSERT_EQ(mirltest::runProgram(kHelper, {}), 2);
    EXPECT_EQ(missingLines(), 1);
}

TEST_F(GrainLayerTest, TextureComesFromTheBundlesResources) {
    const auto contents = root() / "Mirl Tove.app" / "Contents";
    std::filesystem::create_directories(contents / "MacOS");
    std::filesystem::create_directories(contents / "Resources");
    // The helper is copied, not run in place, because the same program finds no texture from its
    // usual directory.
    std::filesystem::copy_file(kHelper, contents / "MacOS" / "overlay_tile");
    std::filesystem::copy_file(kBundledTile, contents / "Resources" / "cotton@2x.png");
    // Status 0 also requires that the decoded texture was released after each round of drawing.
    ASSERT_EQ(mirltest::runProgram(contents / "MacOS" / "overlay_tile", {}), 0);
    EXPECT_EQ(missingLines(), 0);
}

}  // namespace
