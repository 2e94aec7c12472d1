#pragma once
// The paper grain behind the panel: the bundle's "cotton@2x.png", shown at 500 by 500 points and
// repeated over the area it fills. The file is read on first use and the tile kept only at the
// pixel size it is drawn at (the full-size picture is not kept; a device of another scale reads
// the file again); when it is missing or unreadable nothing is drawn, nothing is reported and it
// is never retried.
#include <QImage>
#include <optional>

class QPainter;
class QRectF;

namespace CottonGrain {

// Tiles the texture over `area` at `opacity`; draws nothing without a texture.
void paint(QPainter& painter, const QRectF& area, double opacity);
// Tests: use this texture instead (a null image: none), or go back to the bundle's (nullopt).
void setImageForTesting(std::optional<QImage> image);

}  // namespace CottonGrain
