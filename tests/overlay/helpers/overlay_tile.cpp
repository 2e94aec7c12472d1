// Builds overlays and draws their grain a few times, as the application would. Exit status 0:
// the texture was found and every grain layer drawn from it, and the decoded texture let go once
// they had; 2: there was no texture and every grain layer stayed empty; 1: anything else.
#include <QApplication>

#include "overlay/GrainLayer.h"
#include "overlay/ScreenOverlay.h"
#include "platform/Defaults.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool found = GrainLayer::tile() != nullptr;
    for (int round = 0; round < 2; ++round) {
        ScreenOverlay overlay(platform::Defaults::standard(), {});
        overlay.apply({}, Theme::day, 0.4, 0, 0);
        if (overlay.windows().empty()) return 1;
        for (const auto& win : overlay.windows())
            if (win.window->grain().contents().isNull() == found) return 1;
        if (GrainLayer::tileHeld()) return 1;
    }
    return found ? 0 : 2;
}
