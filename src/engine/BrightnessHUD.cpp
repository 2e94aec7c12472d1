/*
 * Shows a brightness level on screen by one of two routes: a call into the system's OSD manager,
 * looked up at run time through the Objective-C runtime, or a Qt panel built here. The system
 * route is tried first, and a lookup step that finds nothing leads to the panel. The panel then
 * runs a cycle: showLevel() draws it opaque and starts the timer, the timeout begins the fade, and
 * the end of the fade hides it. A new showLevel() at any point of the cycle starts it again from
 * the top.
 */
#include "engine/BrightnessHUD.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/CoreGraphics.h"
#include "platform/Forms.h"
#include "platform/Loader.h"
#include "platform/ObjC.h"

namespace BrightnessHUD {
namespace {

namespace forms = platform::forms;
namespace objc = platform::objc;

constexpr int kWidth = 200, kHeight = 44;
constexpr int kTrackWidth = 138;

// The lookup runs on the first call and its result is kept, a null too: after one failure the
// process stays with the panel.
objc::Id manager() {
    static const objc::Id shared = [] {
        if (!platform::loader::open(forms::kOSDPath, RTLD_NOW)) return objc::Id{nullptr};
        objc::Class cls = objc::getClass(forms::kOSDManagerClass);
        if (!cls || !objc::isSubclassOf(cls, "NSObject")) return objc::Id{nullptr};
        objc::Id classObject = objc::allocInit(cls);
        objc::SEL sel = objc::selectorFromString(forms::kOSDSharedManager);
        if (!objc::respondsToSelector(classObject, sel)) return objc::Id{nullptr};
        auto call =
            reinterpret_cast<forms::OSDSharedManager>(objc::methodForSelector(classObject, sel));
        return call ? call(classObject, sel) : objc::Id{nullptr};
    }();
    return shared;
}

}  // namespace

int filledSegments(double level) {
    // Negated so that NaN also ends here as 0; with `level <= 0` it would reach the cast to int,
    // which is undefined for NaN. A level of 0.3 gives 19.2 and so 19 segments.
    if (!(level > 0)) return 0;
    return static_cast<int>(std::round(std::min(level, 1.0) * totalSegments));
}

double fillWidth(double level) {
    if (!(level > 0)) return 0;
    return kTrackWidth * std::min(level, 1.0);
}

// On a 1920 x 1080 screen at 0,0 the left edge is 960 - 100 = 860 and the top is 1080 - 151.2 - 44
// = 884.8, rounded to 885.
QPoint panelOrigin(const QRect& frame) {
    // The frame's edges, not QRect::center()/bottom(), which are inclusive pixel indices.
    const double left = frame.x() + frame.width() / 2.0 - kWidth / 2.0;
    const double top = frame.y() + frame.height() - 0.14 * frame.height() - kHeight;
    return {static_cast<int>(std::lround(left)), static_cast<int>(std::lround(top))};
}

bool showSystemIndicator(double level) {
    objc::Id osd = manager();
    if (!osd) return false;
    objc::SEL sel = objc::selectorFromString(forms::kOSDShowImage);
    if (!objc::respondsToSelector(osd, sel)) return false;
    // The implementation is called through a pointer of the method's own signature, so the
    // arguments are passed the way it expects them. True means the call was made; nothing here
    // confirms that an indicator appeared.
    auto call = reinterpret_cast<forms::OSDShowImage>(objc::methodForSelector(osd, sel));
    if (!call) return false;
    call(osd, sel, 1, platform::cg::mainDisplayID(), 500, 1000,
         static_cast<std::uint32_t>(filledSegments(level)), totalSegments, false);
    return true;
}

void show(double level) {
    if (!showSystemIndicator(level)) showPanel(level);
}

void showPanel(double level) {
    // Checked before panel(), so that no widget is built while there is no screen.
    if (!QGuiApplication::primaryScreen()) return;
    panel().showLevel(level);
}

Panel::Panel()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::WindowTransparentForInput),
      fade_(this, "windowOpacity") {
    // Lets the area outside the background's rounded corners stay see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(kWidth, kHeight);
    auto* background = new QWidget(this);
    background->setGeometry(0, 0, kWidth, kHeight);
    background->setStyleSheet("background: rgba(30, 30, 30, 200); border-radius: 12px;");
    auto* sun = new QLabel(QString::fromUtf8("\u2600"), this);
    sun->setGeometry(14, 12, 20, 20);
    sun->setAccessibleName("Brightness");
    auto* track = new QWidget(this);
    track->setGeometry(46, 19, kTrackWidth, 6);
    track->setStyleSheet("background: rgba(255, 255, 255, 51); border-radius: 3px;");
    // A child of the track, so its geometry counts from the track's left edge and only the width
    // changes with the level.
    fillBar_ = new QWidget(track);
    fillBar_->setGeometry(0, 0, 0, 6);
    fillBar_->setStyleSheet("background: white; border-radius: 3px;");
    // Starting a running timer restarts its count, so a held key keeps the panel up until the
    // delay has passed since the last step.
    hideTimer_.setSingleShot(true);
    hideTimer_.setInterval(hideDelayMs);
    QObject::connect(&hideTimer_, &QTimer::timeout, this, [this] { beginHide(); });
    fade_.setDuration(fadeMs);
    fade_.setEndValue(0.0);
    QObject::connect(&fade_, &QPropertyAnimation::finished, this, [this] { fadeFinished(); });
}

void Panel::showLevel(double level) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    // A show during the fade-out takes the panel back: the fade must not hide it afterwards.
    fade_.stop();
    fillBar_->setGeometry(0, 0, static_cast<int>(std::lround(fillWidth(level))), 6);
    move(panelOrigin(screen->geometry()));
    // The last fade left the opacity at 0; without this the panel would come back invisible.
    setWindowOpacity(1.0);
    QWidget::show();
    raise();
    hideTimer_.start();
}

// The drawn width in whole points, not the level: 0.3 gives 41.4 and reads back as 41.
double Panel::fill() const {
    return fillBar_->width();
}

void Panel::beginHide() {
    // Needed when this is called before the timeout: a timer still active would make
    // fadeFinished() keep the panel on screen.
    hideTimer_.stop();
    fade_.stop();
    // Starts from the present opacity, so that a second call in mid-fade goes on from there and
    // does not flash back to opaque.
    fade_.setStartValue(windowOpacity());
    fade_.start();
}

void Panel::fadeFinished() {
    // Only a fade that ran to its end orders the panel out; a show stops the fade first.
    if (hideTimer_.isActive()) return;
    hide();
}

Panel& panel() {
    // The pointer turns null when the panel is deleted, and the next call then builds a new one.
    static QPointer<Panel> shared;
    if (!shared) shared = new Panel;
    return *shared;
}

}  // namespace BrightnessHUD
