// Screens from the simulated Mac's displays, their desktop pictures, and file URLs.
#include <gtest/gtest.h>

#include <fstream>

#include "host/State.h"
#include "platform/Screens.h"
#include "support/HostFixture.h"

namespace {

using host::Json;
namespace screens = platform::screens;

// The tests write displays into the simulated host state and read them back as screens, then set a
// desktop picture on one and convert between paths and file URLs. The picture tests depend on the
// conversion, since a picture is set and returned as a file URL and is accepted only when the file
// it names exists.
class ScreensTest : public mirltest::HostFixture {};

TEST_F(ScreensTest, OnlineDisplaysWithNumbersNamesAndFrames) {
    host::set("displays", Json::array({{{"id", 1}, {"name", "Built-in"}, {"online", true}},
                                       {{"id", 2}, {"name", "Off"}, {"online", false}},
                                       {{"id", 3},
                                        {"name", "Studio"},
                                        {"online", true},
                                        {"screenNumber", nullptr},
                                        {"frame", {1440, 0, 2560, 1440}},
                                        {"visibleFrame", {1440, 70, 2560, 1345}}}}));
    const auto list = screens::screens();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, 1);
    // The first display gives no frame, so it gets the default of 1440 by 900 at the origin, and
    // its visible frame falls back to the same rectangle.
    EXPECT_EQ(list[0].frame, (screens::Rect{0, 0, 1440, 900}));
    EXPECT_EQ(list[0].visibleFrame, list[0].frame);
    // An explicit null takes the number away, while the first display, which has no such key, uses
    // its id. The offline display is left out, so index 1 is the one with id 3.
    EXPECT_EQ(list[1].number, std::nullopt);
    EXPECT_EQ(list[1].localizedName, "Studio");
    EXPECT_EQ(list[1].visibleFrame, (screens::Rect{1440, 70, 2560, 1345}));
}

TEST_F(ScreensTest, DesktopPictureIsSetOnlyToAnExistingFile) {
    const auto screen = screens::screens().at(0);
    EXPECT_EQ(screens::desktopImageURL(screen), std::nullopt);
    const auto file = root() / "a picture.png";
    const std::string url = screens::fileURL(file.string());
    EXPECT_FALSE(screens::setDesktopImageURL(url, screen));
    // The temporary stream is closed at the end of this statement, so the file exists for the next
    // calls.
    std::ofstream(file) << "x";
    EXPECT_FALSE(screens::setDesktopImageURL(file.string(), screen)) << "not a file URL";
    EXPECT_TRUE(screens::setDesktopImageURL(url, screen));
    EXPECT_EQ(screens::desktopImageURL(screen), url);
}

TEST_F(ScreensTest, PathsOfURLs) {
    struct Row {
        const char* url;
        std::optional<std::string> path;
    };
    // An empty host and localhost are local, and any other host gives no path. Query and fragment
    // are cut off and escapes decoded. A raw space, a broken or cut escape and an encoded NUL
    // refuse the whole URL, but a bare absolute path passes unchanged.
    for (const Row& row : {
             Row{"file:///Users/u/Pictures/a.png", "/Users/u/Pictures/a.png"},
             Row{"file://localhost/tmp/a%20b.png", "/tmp/a b.png"},
             Row{"file:///tmp/a.png?x#y", "/tmp/a.png"},
             Row{"/tmp/relative.png", "/tmp/relative.png"},
             Row{"file://server/share/a.png", std::nullopt},
             Row{"https://example.org/a.png", std::nullopt},
             Row{"file:///tmp/a b.png", std::nullopt},
             Row{"file:///tmp/%zz", std::nullopt},
             Row{"file:///tmp/%0", std::nullopt},
             Row{"file:///tmp/%00", std::nullopt},
             Row{"", std::nullopt},
         }) {
        EXPECT_EQ(screens::pathOfURL(row.url), row.path) << row.url;
    }
    // Each of these characters would be misread if fileURL left it unescaped: "?" and "#" would
    // cut the path short, and "% " would be a broken escape.
    const std::string odd = "/tmp/100% a?b#c\xc3\xa9.png";
    EXPECT_EQ(screens::pathOfURL(screens::fileURL(odd)), odd);
}

}  // namespace
