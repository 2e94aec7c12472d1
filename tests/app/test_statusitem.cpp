// The status strip, where the desktop has no tray: drawn in the palette's colours for the
// system's appearance, its template icon coloured for the bar it stands on.
#include <QAbstractButton>

#include "AppFixture.h"
#include "app/StatusItem.h"
#include "kit/Palette.h"
#include "kit/StatusImage.h"
#include "support/KitTestSupport.h"

namespace {

class StatusItemTest : public apptest::AppFixture {
protected:
    void TearDown() override {
        // The function the test installs refers to its local `system`, which is gone once the test
        // body has returned, so it is taken out here.
        Palette::setSystemAppearance(nullptr);
        AppFixture::TearDown();
    }
};

TEST_F(StatusItemTest, TheStripFollowsTheAppearanceWithALightGlyphInTheDark) {
    Appearance system = Appearance::dark;
    Palette::setSystemAppearance([&] { return system; });
    StatusItem item(nullptr, true);
    // Everything below draws the strip, so the test ends here when there is none.
    ASSERT_NE(item.strip(), nullptr);
    item.setIcon(statusIcon(true));
    const QImage dark = kittest::render(*item.strip(), 2);
    kittest::saveArtifact(dark, "dark-status-strip.png");
    const auto [glyph, bar] = kittest::textAndBackground(dark, item.strip()->rect());
    EXPECT_TRUE(kittest::near(bar, Palette::color(Palette::Role::shade, Appearance::dark), 2))
        << bar.name().toStdString();
    // The glyph is allowed a deviation of 8 where the flat bar gets 2, since the edges of a drawn
    // shape blend with what is behind it.
    EXPECT_TRUE(kittest::near(glyph, Palette::color(Palette::Role::ink, Appearance::dark), 8))
        << "the glyph is not the dark appearance's ink: " << glyph.name().toStdString();

    // Changing the variable alone tells nobody; the call after it announces the change. The same
    // item is drawn again without a new setIcon(), so its icon has to take the new colour by
    // itself.
    system = Appearance::light;
    Palette::systemAppearanceChanged();
    const auto [lightGlyph, lightBar] =
        kittest::textAndBackground(kittest::render(*item.strip()), item.strip()->rect());
    EXPECT_TRUE(
        kittest::near(lightBar, Palette::color(Palette::Role::shade, Appearance::light), 2));
    EXPECT_TRUE(
        kittest::near(lightGlyph, Palette::color(Palette::Role::ink, Appearance::light), 8));
}

}  // namespace
