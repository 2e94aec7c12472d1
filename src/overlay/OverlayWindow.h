#pragma once
// One overlay window: a frameless, click-through, translucent top-level window covering one
// screen, above everything like a screen saver (on X11: unmanaged, asking to stay on top). It
// paints the grain layer and, above it, a black dim layer. The dim layer keeps a model opacity
// (where it ends up) and at most one running opacity animation, "power", which is what shows
// while it runs.
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include "overlay/GrainLayer.h"

class QScreen;

enum class SharingType { none, readOnly };

class OverlayWindow : public QWidget {
    Q_OBJECT
public:
    // The window property that carries the sharing type ("readOnly" | "none").
    static constexpr const char* sharingProperty = "mirl.sharingType";
    static constexpr const char* animationKey = "power";

    // Covers the screen, with the grain drawn and both layers transparent; not yet shown.
    explicit OverlayWindow(QScreen* screen);

    // Fits the window to the screen's frame again and redraws the grain for its scale.
    void place(QScreen* screen);

    GrainLayer& grain() { return grain_; }
    const GrainLayer& grain() const { return grain_; }

    float dimOpacity() const { return dim_; }
    // The dim opacity on screen now: the running animation's value, else the model opacity.
    float dimPresentation() const;
    void setDimOpacity(float opacity);
    // Replaces any running "power" animation with one from `from` to `to`.
    void animateDim(float from, float to, double seconds);
    void removeDimAnimation();
    // The running "power" animation, or null.
    QVariantAnimation* dimAnimation() const;

    SharingType sharingType() const { return sharing_; }
    void setSharingType(SharingType type);

    // Brings the window to the front without activating it / takes it off the screen.
    void orderFront();
    void orderOut();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    GrainLayer grain_;
    float dim_ = 0;
    QPointer<QVariantAnimation> animation_;
    SharingType sharing_ = SharingType::none;
};
