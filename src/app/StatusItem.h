#pragma once
// The status item: a QSystemTrayIcon where the desktop has a tray (StatusNotifierItem on D-Bus,
// or the X11 tray); otherwise a small always-on-top strip at the top right of the primary
// screen holding the status button, so the panel can always be opened. The strip is drawn in
// the palette's colours for the appearance, a template icon coloured for it as a menu bar
// colours one, and repaints when the appearance changes. Main thread only.
#include <QIcon>
#include <QObject>
#include <QRect>
#include <QString>

class QSystemTrayIcon;
class QAbstractButton;
class QWidget;

class StatusItem : public QObject {
    Q_OBJECT
public:
    // forceStrip: use the strip even where a tray exists (tests).
    explicit StatusItem(QObject* parent = nullptr, bool forceStrip = false);
    ~StatusItem() override;

    void setIcon(const QIcon& icon);
    void setToolTip(const QString& text);
    QString toolTip() const { return toolTip_; }
    bool usesTray() const { return tray_ != nullptr; }
    // The button's rectangle in global coordinates, for placing the popover under it; empty
    // when the tray does not tell where its icon is.
    QRect buttonGeometry() const;
    // The strip's window (nullptr with a tray).
    QWidget* strip() const { return strip_; }

signals:
    // The button was clicked.
    void clicked();

private:
    QSystemTrayIcon* tray_ = nullptr;
    QWidget* strip_ = nullptr;
    QAbstractButton* button_ = nullptr;
    QString toolTip_;
};
