#pragma once
// The paper-grain layer of one overlay window. Its texture, the bundle's "cotton@2x.png", is
// decoded when a layer is drawn and let go once the overlay's windows have drawn theirs (it is
// decoded again only for a screen that comes or changes); when it is missing or unreadable the
// process log says so once, it is never tried again, and every grain layer stays empty (the
// matte still works). A layer draws its content once, when its window is built for a screen;
// afterwards only its opacity changes. Main thread only.
#include <filesystem>
#include <optional>

#include <QImage>
#include <QSize>
#include <QSizeF>

class QPainter;

#include "overlay/Theme.h"

class GrainLayer {
public:
    // The layer shows at the opacity the engine gives it (LookPlan::grainOpacity).
    // The tile covers this many points each way, whatever its pixel size.
    static constexpr double tilePoints = 500;
    static constexpr const char* resourceName = "cotton@2x.png";
    static constexpr const char* missingMessage =
        "Mirl: the cotton texture is missing from the app";

    // The process's tile, decoded now unless held; null when the texture is missing.
    static const QImage* tile();
    // Lets the decoded tile go (the layers keep what they drew from it).
    static void releaseTile();
    // Whether the decoded tile is in memory now.
    static bool tileHeld();
    // The first image of the file, redrawn untiled into an sRGB bitmap of the same pixel size,
    // 8 bits per component, premultiplied alpha stored last; nullopt when it cannot be read.
    static std::optional<QImage> decodeTile(const std::filesystem::path& file);
    // A layer's content, for a layer of `points` at `scale` pixels per point: the tile redrawn
    // to span tilePoints x tilePoints (cut to the layer where it is smaller), which paint()
    // repeats from the origin. Held instead of a whole screen's worth of grain. A null image
    // when there is no tile.
    static QImage render(const QImage* tile, QSize points, double scale);

    Theme theme() const { return theme_; }
    // Recorded only: the grain looks the same in both themes.
    void setTheme(Theme theme) { theme_ = theme; }
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }

    // Draws the content for a layer of this size and scale, from the process's tile unless
    // another is given.
    void display(QSize points, double scale);
    void display(QSize points, double scale, const QImage* tile);
    const QImage& contents() const { return contents_; }
    // Draws the content repeated from the origin over `area` (points), at the painter's opacity.
    void paint(QPainter& painter, QSizeF area) const;
    // How many times the content was drawn.
    int displayCount() const { return displays_; }

private:
    Theme theme_ = Theme::day;
    float opacity_ = 0;
    QImage contents_;
    int displays_ = 0;
};
