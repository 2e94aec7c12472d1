/*
 * Checks one overlay window from its pixels up to its behaviour on an X server. The first group
 * grabs the painted window and composes the server's background tile from one shared table of
 * looks, so both drawing paths are held to the same result, and also moves a window between
 * screens. The second group starts a private Xvfb and drives a separate helper program through
 * marker files, asking xwininfo and xdotool what the server itself sees. That group is skipped
 * where these tools are not installed.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWindow>

#include "OverlayApp.h"
#include "overlay/OverlayWindow.h"
#include "support/HostFixture.h"

namespace {

class OverlayWindowTest : public ::testing::Test {
protected:
    void SetUp() override { overlaytest::ensureApplication(); }
};

// Grain and dim opacities and the window's pixel they make over white grain.
const struct LookRow {
    // Dim is black painted over the grain, so it darkens the colour without lowering the alpha. In
    // the last row, opaque white under black at 0.5 gives 255 * 0.5, about 128, with alpha still
    // 255.
    float grain, dim;
    QRgb expected;  // premultiplied, as the window's pixels
} kLookRows[] = {
    {0, 0, qRgba(0, 0, 0, 0)},             // clear: the picture shows through
    {0, 0.4f, qRgba(0, 0, 0, 102)},        // the matte alone
    {0.5f, 0, qRgba(128, 128, 128, 128)},  // white grain at half opacity
    {1, 0.5f, qRgba(128, 128, 128, 255)},  // black at half over opaque white
};

TEST_F(OverlayWindowTest, PaintsTheDimLayerAboveTheGrain) {
    QScreen* screen = QGuiApplication::screens().at(0);
    OverlayWindow window(screen);
    QImage white(2, 2, QImage::Format_RGBA8888_Premultiplied);
    white.fill(Qt::white);
    window.grain().display(screen->geometry().size(), 1, &white);

    // One window goes through the rows in turn, so both opacities are set each time; otherwise a
    // row would inherit a level from the one before.
    for (const auto& row : kLookRows) {
        window.grain().setOpacity(row.grain);
        window.setDimOpacity(row.dim);
        // The expected values are premultiplied, so the grab must be too: white at half opacity
        // reads 128 here but 255 in a plain ARGB image.
        const QImage shot =
            window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        const QRgb got = shot.pixel(20, 20);
        // The looks are greys, so red stands for green and blue as well. The tolerance of 2
        // absorbs rounding in the 8-bit blending.
        EXPECT_NEAR(qRed(got), qRed(row.expected), 2) << row.grain << " " << row.dim;
        EXPECT_NEAR(qAlpha(got), qAlpha(row.expected), 2) << row.grain << " " << row.dim;
    }
}

// The tile the X server repeats as the window's background shows what Qt paints elsewhere.
TEST_F(OverlayWindowTest, TheServerTileComposesTheSameLook) {
    QImage white(8, 6, QImage::Format_ARGB32_Premultiplied);
    white.fill(Qt::white);
    for (const auto& row : kLookRows) {
        const QImage tile = OverlayWindow::composeTile(white, row.grain, row.dim);
        // Without grain the tile is one flat colour, and a single pixel is enough for it to
        // repeat.
        EXPECT_EQ(tile.size(), row.grain > 0 ? white.size() : QSize(1, 1));
        const QRgb got = tile.pixel(0, 0);
        EXPECT_NEAR(qRed(got), qRed(row.expected), 2) << row.grain << " " << row.dim;
        EXPECT_NEAR(qAlpha(got), qAlpha(row.expected), 2) << row.grain << " " << row.dim;
    }
    // Without a texture only the matte is left.
    EXPECT_EQ(qAlpha(OverlayWindow::composeTile(QImage(), 1, 0.4f).pixel(0, 0)), 102);
}

TEST_F(OverlayWindowTest, PlacingRefitsTheWindowAndRedrawsTheGrain) {
    const auto screens = QGuiApplication::screens();
    OverlayWindow window(screens.at(0));
    EXPECT_EQ(window.geometry(), overlaytest::kScreenA);
    window.place(screens.at(1));
    EXPECT_EQ(window.geometry(), overlaytest::kScreenB);
    EXPECT_EQ(window.windowHandle()->screen(), screens.at(1));
    // One drawing comes from building the window on the first screen and the second from place().
    EXPECT_EQ(window.grain().displayCount(), 2);
    EXPECT_TRUE(window.testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(window.testAttribute(Qt::WA_QuitOnClose));
}

}  // namespace

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// On a real X server (a private Xvfb): the overlay is unmanaged, lets the pointer through to
// what lies below and is unmapped when hidden.
class OverlayWindowX11Test : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        // The skip leaves SetUp before a server is started, so server_ keeps its -1 and TearDown
        // has nothing to stop.
        if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xwininfo") ||
            !fs::exists("/usr/bin/xdotool"))
            GTEST_SKIP() << "needs Xvfb, xwininfo and xdotool";
        mirltest::StartOptions options;
        // With -displayfd 1, Xvfb picks a free display and writes its number to standard output,
        // so this file is where the number arrives.
        options.out = (root() / "display").string();
        options.err = (root() / "xvfb.log").string();
        server_ = mirltest::startProgram(
            "/usr/bin/Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"},
            options);
        ASSERT_GT(server_, 0);
        std::string number;
        ASSERT_TRUE(waitFor([&] {
            // getline also succeeds on a line that has no newline yet, but then sets the
            // end-of-file bit. Asking for good() as well rejects a half-written number, such as
            // the 1 of 12.
            std::ifstream in(root() / "display");
            return static_cast<bool>(std::getline(in, number)) && in.good();
        }));
        // The tools below are given no display argument and find the server through this variable.
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }
    void TearDown() override {
        // The guard matters: kill() with -1 would signal every process the user is allowed to
        // signal.
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            mirltest::waitExit(server_, 5s);
        }
        unsetenv("DISPLAY");
        HostFixture::TearDown();
    }

    // Polls every 10 ms for up to about 10 seconds and returns false on timeout. The condition is
    // tested before the deadline, so one that already holds succeeds without sleeping.
    static bool waitFor(const std::function<bool()>& ready) {
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!ready()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(10ms);
        }
        return true;
    }
    // A tool's standard output.
    std::string run(const std::string& tool, const std::vector<std::string>& args) {
        const fs::path out = root() / "tool.out";
        mirltest::StartOptions options;
        options.out = out.string();
        const pid_t pid = mirltest::startProgram(tool, args, options);
        // A tool that fails to start, times out or exits with an error gives an empty string, in
        // which no expected text is found.
        if (pid < 0 || mirltest::waitExit(pid, 10s) != 0) return "";
        std::ifstream in(out);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    pid_t server_ = -1;
};

// Test and helper take turns through files in one directory: the helper writes "shown" with its
// window's id, the test writes "hide", the helper answers "hidden", and "quit" ends it. Waiting
// for each answer keeps the checks from running ahead of the helper.
TEST_F(OverlayWindowX11Test, UnmanagedClickThroughAndUnmappedWhenHidden) {
    const fs::path steps = root() / "steps";
    fs::create_directories(steps);
    const pid_t helper =
        mirltest::startProgram(fs::path(MIRL_TEST_BIN_DIR) / "overlay_x11", {steps.string()});
    ASSERT_GT(helper, 0);
    ASSERT_TRUE(waitFor([&] { return fs::exists(steps / "shown"); }));
    std::string id;
    std::ifstream(steps / "shown") >> id;

    const std::string info = run("/usr/bin/xwininfo", {"-id", id});
    EXPECT_NE(info.find("Override Redirect State: yes"), std::string::npos) << info;
    EXPECT_NE(info.find("Map State: IsViewable"), std::string::npos) << info;
    EXPECT_NE(info.find("Width: 640"), std::string::npos) << info;
    // The pointer over the overlay is over the root window, not the overlay.
    run("/usr/bin/xdotool", {"mousemove", "320", "240"});
    const std::string where = run("/usr/bin/xdotool", {"getmouselocation"});
    // This must hold for the next check to mean anything: with empty output the overlay's id would
    // be missing too.
    EXPECT_NE(where.find("x:320 y:240"), std::string::npos) << where;
    EXPECT_EQ(where.find("window:" + id), std::string::npos) << where;

    std::ofstream(steps / "hide");
    ASSERT_TRUE(waitFor([&] { return fs::exists(steps / "hidden"); }));
    // Polled rather than read once, since the server may handle the unmapping after the helper has
    // written its file.
    EXPECT_TRUE(waitFor([&] {
        return run("/usr/bin/xwininfo", {"-id", id}).find("Map State: IsUnMapped") !=
               std::string::npos;
    }));

    std::ofstream(steps / "quit");
    EXPECT_EQ(mirltest::waitExit(helper, 10s), 0);
}

}  // namespace
