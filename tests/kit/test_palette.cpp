/*
 * Checks that colours, fonts and tool tips follow the appearance in force. An appearance set on a
 * view reaches the widgets inside it, and the system's appearance, supplied by a callback, fills
 * in where no view has one. Colours are checked on rendered pixels as well as through the
 * palette's own functions, so a widget that ignores the palette fails too.
 */
#include <QApplication>
#include <QFontInfo>
#include <QToolTip>

#include "kit/Palette.h"
#include "kit/Tile.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class PaletteTest : public KitFixture {};

TEST_F(PaletteTest, AdaptiveColoursFollowTheirView) {
    const Palette::Triple dark{0.1, 0.2, 0.3}, light{0.9, 0.8, 0.7};
    // With no match at all the light triple is used.
    EXPECT_EQ(Palette::adaptive(std::nullopt, dark, light), QColor::fromRgbF(0.9f, 0.8f, 0.7f));
    EXPECT_EQ(Palette::adaptive(Palette::Match::darkAqua, dark, light),
              QColor::fromRgbF(0.1f, 0.2f, 0.3f));
    QWidget lightView, darkView;
    Palette::setAppearance(&darkView, Appearance::dark);
    // The tiles are declared after their parents and so destroyed first; in the other order a
    // parent would delete a child that lives on the stack.
    Tile a("Paper", "doc.plaintext", &lightView), b("Paper", "doc.plaintext", &darkView);
    a.resize(90, 58);
    b.resize(90, 58);
    EXPECT_TRUE(
        near(pixel(render(a), 45, 4), Palette::color(Palette::Role::shade, Appearance::light), 1));
    EXPECT_TRUE(
        near(pixel(render(b), 45, 4), Palette::color(Palette::Role::shade, Appearance::dark), 1));
    // The system's appearance counts where no view says otherwise.
    Palette::setSystemAppearance([] { return Appearance::dark; });
    // This tile was light above only because nothing had been set on its parent; the other has its
    // own dark setting.
    EXPECT_EQ(Palette::appearanceOf(&a), Appearance::dark);
    EXPECT_EQ(Palette::appearanceOf(&b), Appearance::dark);
}

TEST_F(PaletteTest, FontsArePixelSizedDebianFaces) {
    const QFont ui = Palette::ui(13);
    EXPECT_EQ(ui.pixelSize(), 13);
    EXPECT_EQ(ui.weight(), QFont::Normal);
    // QFontInfo reports the face actually found, while QFont would only repeat the family asked
    // for, so this needs Inter installed.
    EXPECT_EQ(QFontInfo(ui).family(), "Inter");
    EXPECT_EQ(Palette::ui(11, Palette::Weight::medium).weight(), QFont::Medium);
    const QFont serif = Palette::serif(14);
    EXPECT_EQ(serif.pixelSize(), 14);
    EXPECT_EQ(QFontInfo(serif).family(), Palette::serifFamily());
    EXPECT_EQ(Palette::serifFamily(), "Charis SIL");
}

// A tool tip in the dark: the palette's dark card, light ink, the palette's type; it turns
// light again with the system.
TEST_F(PaletteTest, ToolTipsFollowTheSystemsAppearance) {
    // The callback captures this variable by reference, so assigning to it later changes what the
    // palette is told.
    Appearance system = Appearance::dark;
    Palette::setSystemAppearance([&] { return system; });
    QWidget view;
    QToolTip::showText(QPoint(100, 100), "Reduces shimmering between shades.", &view);
    QWidget* tip = nullptr;
    // QToolTip does not hand out its widget, so the visible one is found by its Qt class name
    // among the top-level windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) tip = w;
    ASSERT_NE(tip, nullptr);
    const auto [text, background] = textAndBackground(render(*tip, 2), tip->rect());
    EXPECT_LT(background.lightness(), 60) << "not dark: " << background.name().toStdString();
    EXPECT_GT(text.lightness(), 180) << "not light: " << text.name().toStdString();
    EXPECT_EQ(tip->font().family(), "Inter");
    system = Appearance::light;
    // Changing the variable notifies nobody; this call announces it, and the tip already open must
    // then recolour.
    Palette::systemAppearanceChanged();
    EXPECT_GT(textAndBackground(render(*tip), tip->rect()).second.lightness(), 200);
    QToolTip::hideText();
}

}  // namespace
