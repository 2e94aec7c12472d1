#pragma once
// The screen layout the overlay windows are built for: a key that changes whenever a screen,
// its frame or its scale changes, and the difference between two screen lists. Pure functions.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include <QRect>
#include <QString>

namespace ScreenLayout {

struct Screen {
    std::uint32_t display = 0;  // the display identifier; 0 when the screen has none
    QRect frame;                // in points
    double scale = 1;           // pixels per point
    friend bool operator==(const Screen&, const Screen&) = default;
};

// "display:{{x, y}, {w, h}}@scale" per screen, joined with "|". Only equality matters.
QString key(const std::vector<Screen>& screens);

// How the screens of `after` relate to those of `before`, matched by identity (null never
// matches): indices into before for removed, into after for added, pairs (before, after) kept.
struct Change {
    std::vector<std::size_t> removed;
    std::vector<std::size_t> added;
    std::vector<std::pair<std::size_t, std::size_t>> kept;
};
Change difference(const std::vector<const void*>& before, const std::vector<const void*>& after);

}  // namespace ScreenLayout
