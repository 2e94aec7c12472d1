// Builds overlays and draws their grain a few times, as the application would, with no texture
// to be found; exits 1 when a grain layer got content anyway.
#include <QApplication>

#include "overlay/GrainLayer.h"
#include "overlay/ScreenOverlay.h"
#include "platform/Defaults.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    for (int round = 0; round < 2; ++round) {
        ScreenOverlay overlay(platform::Defaults::standard(), {});
        overlay.apply({}, Theme::day, 0.4, 0, 0);
        for (const auto& win : overlay.windows())
            if (!win.window->grain().contents().isNull()) return 1;
    }
    return GrainLayer::tile() == nullptr ? 0 : 1;
}
