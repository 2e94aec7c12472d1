#pragma once
// One overlay window: a frameless, click-through, translucent top-level window covering one
// screen, above everything like a screen saver (on X11: unmanaged, asking to stay on top). It
// paints the grain layer and, above it, a black dim layer. The dim layer keeps a model opacity
// (where it ends up) and at most one running opacity animation, "power", which is what shows
// while it runs.
//
// On X11 the window holds no screen-sized buffer of its own: grain and dim are composed into one
// tile, which the X server repeats over the window as its background (and repaints by itself
// when the window is exposed). Elsewhere (Qt's offscreen platform) Qt paints it.
#include <cstdint>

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

    // One tile of what the window shows, repeated from its origin: `grain` (a tile of the grain
    // layer's contents, or null for none) at `grainOpacity`, black at `dimOpacity` above it;
    // premultiplied. A single pixel when there is no grain.
    static QImage composeTile(const QImage& grain, float grainOpacity, float dimOpacity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The look changed: repaint now (Qt) or, coalesced, hand the server a new tile (X11).
    void changed();
    void setServerBackground();

    bool serverPainted_ = false;
    bool backgroundDue_ = false;
    std::uint8_t depth_ = 0;  // the X window's, once read
    GrainLayer grain_;
    float dim_ = 0;
    QPointer<QVariantAnimation> animation_;
    SharingType sharing_ = SharingType::none;
};
