// The menu pill: its chevrons, and its open menu in the dark.
#include <QMenu>
#include <memory>

#include "kit/MenuPill.h"
#include "kit/Palette.h"
#include "support/KitTestSupport.h"

using namespace kittest;

namespace {

class MenuPillTest : public KitFixture {};

// The rows of device pixels in the chevrons' box that carry ink, each with how many pixels do.
std::vector<int> inkRows(const QImage& image, const QRectF& box, const QColor& background) {
    const double s = image.devicePixelRatio();
    std::vector<int> rows;
    for (int y = int(box.top() * s); y < int(box.bottom() * s); ++y) {
        int inked = 0;
        for (int x = int(box.left() * s); x < int(box.right() * s); ++x)
            if (!near(image.pixelColor(x, y), background, 24)) ++inked;
        rows.push_back(inked);
    }
    return rows;
}

// Two chevrons, one above the other with clear rows between them: the upper one widest at its
// foot, the lower one at its head, so they read as up and down and never as one round blob.
TEST_F(MenuPillTest, TheChevronsReadAsUpAndDownAtBothScales) {
    MenuPill pill("Night mode", 90);
    pill.setChoices({"Paper", "Ember"}, 1);
    const QRectF box(90 - 10 - MenuPill::kChevronBox, 13 - MenuPill::kChevronBox / 2,
                     MenuPill::kChevronBox, MenuPill::kChevronBox);
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const QImage image = render(pill, scale);
        saveArtifact(image, QString("menu-pill@%1x.png").arg(scale));
        std::vector<int> rows = inkRows(image, box, Palette::color(Palette::Role::shade, &pill));
        while (!rows.empty() && rows.front() == 0) rows.erase(rows.begin());
        while (!rows.empty() && rows.back() == 0) rows.pop_back();
        ASSERT_GE(rows.size(), std::size_t(9 * scale)) << "shorter than an 8-point symbol";
        const auto gap = std::find(rows.begin(), rows.end(), 0);
        ASSERT_NE(gap, rows.end()) << "the chevrons close up into one shape";
        const auto lower = std::find_if(gap, rows.end(), [](int n) { return n > 0; });
        EXPECT_GE(lower - gap, scale) << "no clear row between the chevrons";
        const std::vector<int> up(rows.begin(), gap), down(lower, rows.end());
        ASSERT_GE(up.size(), std::size_t(2 * scale));
        ASSERT_GE(down.size(), std::size_t(2 * scale));
        EXPECT_LT(up.front(), *std::max_element(up.begin(), up.end())) << "no apex at the top";
        EXPECT_LT(down.back(), *std::max_element(down.begin(), down.end()))
            << "no apex at the bottom";
        const int widest = *std::max_element(rows.begin(), rows.end());
        EXPECT_GE(widest, 5 * scale) << "too narrow to read";
    }
}

// The open menu in the dark: dark, with light text in the palette's type.
TEST_F(MenuPillTest, TheOpenMenuIsDarkInTheDark) {
    Palette::setSystemAppearance([] { return Appearance::dark; });
    MenuPill pill("Night mode", 90);
    pill.setChoices({"Paper", "Color", "Sunset", "Amber", "Ember", "Red"}, 4);
    std::unique_ptr<QMenu> menu(pill.buildMenu());
    const QImage image = render(*menu, 2);
    saveArtifact(image, "dark-menu.png");
    const QRect firstItem = menu->actionGeometry(menu->actions()[0]);
    const auto [text, background] = textAndBackground(image, firstItem);
    EXPECT_LT(background.lightness(), 60) << "not dark: " << background.name().toStdString();
    EXPECT_GT(text.lightness(), 180) << "not light: " << text.name().toStdString();
    EXPECT_GT(contrast(text, background), 7);
    EXPECT_EQ(menu->font().family(), Palette::ui(13).family());
}

}  // namespace
