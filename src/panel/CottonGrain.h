#pragma once
// The paper grain behind the panel: the bundle's "cotton@2x.png", shown at 500 by 500 points and
// repeated over the area it fills. Loaded once per process on first use and never retried; when
// it is missing or unreadable nothing is drawn and nothing is reported.
#include <QImage>
#include <optional>

class QPainter;
class QRectF;

namespace CottonGrain {

// The texture, or a null image when there is none.
const QImage& image();
// Tiles the texture over `area` at `opacity`; draws nothing without a texture.
void paint(QPainter& painter, const QRectF& area, double opacity);
// Tests: use this texture instead (a null image: none), or go back to the bundle's (nullopt).
void setImageForTesting(std::optional<QImage> image);

}  // namespace CottonGrain
