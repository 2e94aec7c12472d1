#include <QAccessible>

#include "kit/KitAccessibility.h"
#include "kit/Palette.h"
#include "kit/Wordmark.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class WordmarkTest : public KitFixture {};

TEST_F(WordmarkTest, GlyphPathLanguage) {
    const QPainterPath square = Glyphs::path("M0 -740_L1000 -740_L1000 260_L0 260_Z", 30, {5, 7});
    EXPECT_EQ(square.boundingRect(), QRectF(5, 7, 30, 30));
    // Doubled spaces, unreadable numbers (dropped, so the rest move up) and extra numbers.
    EXPECT_EQ(Glyphs::path("M0  0_L10 x 20 99_Z", 1000).elementAt(1).y,
              Glyphs::path("M0 0_L10 20_Z", 1000).elementAt(1).y);
    // Any other letter closes the subpath, as Z does.
    const QPainterPath z = Glyphs::path("M0 0_L10 0_L10 10_Z_M50 50_L60 50", 1000);
    const QPainterPath k = Glyphs::path("M0 0_L10 0_L10 10_K_M50 50_L60 50", 1000);
    EXPECT_EQ(z, k);
    EXPECT_NEAR(Wordmark::widthFor(30), 98.49, 1e-9);
    Wordmark mark;
    EXPECT_EQ(mark.height(), 30);
    EXPECT_EQ(mark.width(), 99);
    // The built-in outlines stay inside their boxes.
    const QRectF product = Glyphs::path(Glyphs::productOutline, 30).boundingRect();
    const QRectF edition = Glyphs::path(Glyphs::editionOutline, 30).boundingRect();
    EXPECT_LE(product.right(), 1.933 * 30 + 0.01);
    EXPECT_LE(edition.right(), 1.15 * 30 + 0.01);
    EXPECT_GE(product.top(), 0);
    EXPECT_NEAR(product.bottom(), 740 * 0.03, 1);
}

TEST_F(WordmarkTest, WordmarkColoursAndAccessibility) {
    installKitAccessibility();
    Wordmark mark;
    const QImage image = render(mark, 2);
    // Somewhere in the product name there is ink, in the edition the deep sun.
    bool ink = false, sun = false;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y) {
            const QColor c = image.pixelColor(x, y);
            ink |= near(c, Palette::color(Palette::Role::ink, Appearance::light), 2);
            sun |= near(c, Palette::sunDeep(), 2);
        }
    EXPECT_TRUE(ink);
    EXPECT_TRUE(sun);
    auto* access = QAccessible::queryAccessibleInterface(&mark);
    EXPECT_EQ(access->role(), QAccessible::Heading);
    EXPECT_EQ(access->text(QAccessible::Name), "Mirl Tove");
    EXPECT_EQ(access->childCount(), 0);
}

TEST_F(WordmarkTest, LogoMarkLitDiscAndUnlitRing) {
    LogoMark lit(true), unlit(false);
    EXPECT_EQ(lit.size(), QSize(24, 34));  // 0.68 x 34 wide
    const QImage on = render(lit, 2), off = render(unlit, 2);
    // Beside the bar, inside the disc: the sun gradient when lit, nothing when unlit.
    const QColor inside = pixel(on, 6, 17);
    EXPECT_GT(inside.red(), 200);
    EXPECT_LT(inside.blue(), 100);
    EXPECT_EQ(pixel(off, 6, 17).alpha(), 0);
    EXPECT_TRUE(
        near(pixel(off, 0.6, 17), Palette::color(Palette::Role::faint, Appearance::light), 40));
    // The bar stands through both, beyond the disc.
    EXPECT_TRUE(near(pixel(on, 12, 2), Palette::color(Palette::Role::ink, Appearance::light), 2));
    EXPECT_TRUE(near(pixel(off, 12, 2), Palette::color(Palette::Role::ink, Appearance::light), 2));
}

}  // namespace
