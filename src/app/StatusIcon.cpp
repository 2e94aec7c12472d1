/*
 * Turns the application's state into what the status item displays, drawing the icon in code at
 * two pixel densities and keeping no state.
 */
#include "app/StatusIcon.h"

#include <QPainter>
#include <QPixmap>

namespace StatusIcon {

bool isOn(bool enabled, const std::optional<QString>& pausedApp) {
    return enabled && !pausedApp;
}

QIcon image(bool on) {
    QIcon icon;
    // Pixmaps of 18 and 36 pixels; with the ratio set, both are painted in the same 18-point
    // coordinates.
    for (int scale : {1, 2}) {
        QPixmap pixmap(18 * scale, 18 * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc(3, 3, 12, 12);
        if (on) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(30, 30, 28));
        } else {
            // The pen straddles the outline, so the ring measures 13.5 points across against the
            // disc's 12.
            painter.setPen(QPen(QColor(30, 30, 28), 1.5));
            painter.setBrush(Qt::NoBrush);
        }
        painter.drawEllipse(disc);
        // Painting must end before the pixmap is copied into the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

QString toolTip(const std::optional<QString>& availableVersion) {
    if (!availableVersion) return QStringLiteral("Mirl Tove");
    return QStringLiteral("Mirl Tove ") + *availableVersion + QStringLiteral(" is available");
}

}  // namespace StatusIcon
