/*
 * Keeps one overlay window per screen and sends each change of look, matte, lifting or layout
 * through apply. apply records the look in last_, calls rebuild when the window count differs from
 * the screen count, then sets the opacities and orders the windows in or out. setMatte, setLifted
 * and screensChanged replay last_, so they need no look from their caller. The capture rule takes
 * its own path: applySharing for existing windows, rebuild for new ones.
 */
#include "overlay/ScreenOverlay.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include "overlay/OverlayLevels.h"
#include "platform/CoreGraphics.h"

namespace {

// Asks for the number of displays first, then for their identifiers; a failure of either call
// gives an empty list, so every screen then gets display 0.
std::vector<platform::cg::DirectDisplayID> onlineDisplays() {
    std::uint32_t count = 0;
    if (platform::cg::getOnlineDisplayList(0, nullptr, &count) != platform::cg::kSuccess) return {};
    std::vector<platform::cg::DirectDisplayID> ids(count);
    if (platform::cg::getOnlineDisplayList(count, ids.data(), &count) != platform::cg::kSuccess)
        return {};
    // The second call overwrites count. If it falls from 2 to 1, the unused entry is cut off; if
    // it rises to 3, min stops the list from growing a zero identifier.
    ids.resize(std::min<std::size_t>(count, ids.size()));
    return ids;
}

// Overlay windows are widgets: without a widget application there are no screens to cover.
QList<QScreen*> platformScreens() {
    // The cast also gives null when there is no application object at all, so that case yields an
    // empty list too.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) ? QGuiApplication::screens()
                                                                     : QList<QScreen*>{};
}

}  // namespace

ScreenOverlay::ScreenOverlay(platform::Defaults store, std::function<void()> announceChange,
                             QObject* parent)
    : QObject(parent), store_(std::move(store)), announceChange_(std::move(announceChange)) {
    // An absent key leaves the member's default of false, and a value that is not an exact boolean
    // gives false as well.
    if (auto stored = store_.object(captureKey))
        inCaptures_ = plist::exactBool(*stored).value_or(false);

    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app) return;
    // Queued, as the notification comes on the main queue: by then the screen list has
    // settled (a removed screen is still listed while its signal is emitted).
    const auto changed = [this] { screensChanged(); };
    // A new screen is watched at once; it may be gone again by the time a queued call runs.
    connect(app, &QGuiApplication::screenAdded, this, &ScreenOverlay::watch);
    connect(app, &QGuiApplication::screenAdded, this, changed, Qt::QueuedConnection);
    connect(app, &QGuiApplication::screenRemoved, this, changed, Qt::QueuedConnection);
    connect(app, &QGuiApplication::primaryScreenChanged, this, changed, Qt::QueuedConnection);
    // Screens that are already connected emit no screenAdded, so they are watched here.
    for (QScreen* screen : QGuiApplication::screens()) watch(screen);
}

ScreenOverlay::~ScreenOverlay() {
    // Widgets cannot outlive the application object; past its end the system takes them.
    if (!QCoreApplication::instance())
        for (Win& win : wins_) static_cast<void>(win.window.release());
}

// Qt drops these connections when either the screen or this object is destroyed, so a removed
// screen needs no unwatching.
void ScreenOverlay::watch(QScreen* screen) {
    const auto changed = [this] { screensChanged(); };
    connect(screen, &QScreen::geometryChanged, this, changed, Qt::QueuedConnection);
    connect(screen, &QScreen::logicalDotsPerInchChanged, this, changed, Qt::QueuedConnection);
}

std::vector<ScreenLayout::Screen> ScreenOverlay::currentScreens() {
    const auto displays = onlineDisplays();
    const QList<QScreen*> screens = platformScreens();
    std::vector<ScreenLayout::Screen> out;
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const std::size_t n = static_cast<std::size_t>(i);
        // Displays are paired with screens by position alone: with identifiers 5 and 7 and three
        // screens, the screens get 5, 7 and 0.
        out.push_back({n < displays.size() ? displays[n] : 0, screens[i]->geometry(),
                       screens[i]->devicePixelRatio()});
    }
    return out;
}

QString ScreenOverlay::currentLayoutKey() {
    return ScreenLayout::key(currentScreens());
}

SharingType ScreenOverlay::sharingRule(bool inCaptures, bool paperOn) {
    return inCaptures && paperOn ? SharingType::readOnly : SharingType::none;
}

// Builds the new list in screen order, so that wins_[i] belongs to screens[i] afterwards. Kept
// windows are moved across, not recreated.
void ScreenOverlay::rebuild() {
    const std::vector<ScreenLayout::Screen> layout = currentScreens();
    const QList<QScreen*> screens = platformScreens();
    layoutKey_ = ScreenLayout::key(layout);

    std::vector<const void*> before, after;
    // The QPointer reads null once its screen is destroyed. Null never matches, so that window
    // lands in change.removed.
    for (const Win& win : wins_) before.push_back(win.screen.data());
    for (QScreen* screen : screens) after.push_back(screen);
    const ScreenLayout::Change change = ScreenLayout::difference(before, after);

    // With A and B before and B and C after, kept holds (1, 0), added holds 1 and removed holds 0:
    // B's window moves to slot 0 and C gets a new one in slot 1.
    std::vector<Win> next(static_cast<std::size_t>(screens.size()));
    for (auto [b, a] : change.kept) {
        // The move leaves wins_[b] with a null window, so from here on the old list owns just the
        // windows that were not kept.
        next[a] = std::move(wins_[b]);
        Win& win = next[a];
        // A screen that moved or changed scale gets its window fitted and its grain redrawn.
        if (win.layout.frame != layout[a].frame || win.layout.scale != layout[a].scale)
            win.window->place(screens[static_cast<qsizetype>(a)]);
        // Stored after the comparison above, which needs the old values. A changed display
        // identifier alone is recorded here without placing the window again.
        win.layout = layout[a];
    }
    for (std::size_t a : change.added) {
        QScreen* screen = screens[static_cast<qsizetype>(a)];
        next[a] = Win{std::make_unique<OverlayWindow>(screen), screen, layout[a]};
        // apply never touches the sharing type, so a new window has to get it here.
        next[a].window->setSharingType(sharingRule(inCaptures_, paperOn_));
        // Joins the others on screen; the apply that follows every rebuild sets its opacities.
        if (shown_) next[a].window->orderFront();
    }
    for (std::size_t b : change.removed) {
        if (wins_[b].window) wins_[b].window->orderOut();
    }
    // Destroys the windows left in the old list, which were ordered out just before.
    wins_ = std::move(next);
    // Every layer holds its drawn grain; the 1000 x 1000 source is not needed until a screen
    // comes or changes.
    GrainLayer::releaseTile();
}

void ScreenOverlay::apply(const std::set<std::uint32_t>& undimmed, Theme theme, double grain,
                          double dim, double duration) {
    // On a replay, undimmed refers to last_.undimmed itself. Look{} copies the set before the
    // assignment, so the reference still reads the same identifiers below.
    last_ = Look{grain, dim, undimmed, theme};
    // This compares counts only; a moved or rescaled screen is picked up by screensChanged through
    // the layout key.
    if (wins_.empty() || wins_.size() != static_cast<std::size_t>(platformScreens().size()))
        rebuild();
    const bool visible = OverlayLevels::visible(grain, dim, matte_, lifted_);
    const double mf = OverlayLevels::matteFactor(matte_);

    for (Win& win : wins_) {
        OverlayWindow& w = *win.window;
        w.grain().setTheme(theme);
        w.grain().setOpacity(OverlayLevels::grainOpacity(grain, lifted_));
        // A screen without a display identifier is never left undimmed.
        const bool spared = win.display() != 0 && undimmed.count(win.display()) > 0;
        const float target = OverlayLevels::dimTarget(dim, mf, spared, lifted_);
        // A positive duration animates, but only across a gap larger than animateAbove. Zero drops
        // a running animation so the target shows at once, and a negative duration would leave a
        // running animation alone.
        if (duration > 0) {
            const float current = w.dimPresentation();
            if (std::abs(current - target) > OverlayLevels::animateAbove)
                w.animateDim(current, target, duration);
        } else if (duration == 0) {
            w.removeDimAnimation();
        }
        // Set in every case, so the layer's own opacity is the target whether or not an animation
        // was started.
        w.setDimOpacity(target);
    }

    // shown_ still holds the previous state here, so windows are ordered only when visibility
    // flips. It must not be updated before this test.
    if (visible && !shown_) {
        for (Win& win : wins_) win.window->orderFront();
    } else if (!visible && shown_) {
        for (Win& win : wins_) win.window->orderOut();
    }
    std::vector<std::uint32_t> onTop;
    if (visible)
        for (const Win& win : wins_)
            onTop.push_back(static_cast<std::uint32_t>(win.window->winId()));
    // When nothing is visible, the list passed on is empty.
    stacking_.keep(std::move(onTop));
    shown_ = visible;
}

void ScreenOverlay::setMatte(double matte) {
    const double before = matte_;
    // Stored before apply runs, because apply reads matte_ for both the visibility and the dim
    // target.
    matte_ = matte;
    if (OverlayLevels::matteMoved(before, matte))
        apply(last_.undimmed, last_.theme, last_.grain, last_.dim, 0);
}

void ScreenOverlay::setPaperOn(bool on) {
    const bool changed = on != paperOn_;
    paperOn_ = on;
    if (changed) applySharing();
}

// The member and the store are updated before the callback, so a listener that reads either one
// sees the new value. Unlike setPaperOn, this saves and announces even when the value is
// unchanged.
void ScreenOverlay::setInCaptures(bool in) {
    inCaptures_ = in;
    store_.set(captureKey, in);
    if (announceChange_) announceChange_();
    applySharing();
}

void ScreenOverlay::applySharing() {
    const SharingType type = sharingRule(inCaptures_, paperOn_);
    for (Win& win : wins_) win.window->setSharingType(type);
}

void ScreenOverlay::setLifted(bool lifted, double duration) {
    // Without this return, a repeated unlift would run apply again with its fade duration.
    if (lifted == lifted_) return;
    lifted_ = lifted;
    apply(last_.undimmed, last_.theme, last_.grain, last_.dim, lifted ? 0 : duration);
}

// Before the first apply last_ holds zeros, so only the matte can make this true.
bool ScreenOverlay::isVisible() const {
    return last_.grain > OverlayLevels::visibleAbove || last_.dim > OverlayLevels::visibleAbove ||
           matte_ > OverlayLevels::visibleAbove;
}

void ScreenOverlay::screensChanged() {
    // rebuild stores the new key, so when one change queues several signals, the first call does
    // the work and the rest return here.
    if (currentLayoutKey() == layoutKey_) return;
    rebuild();
    apply(last_.undimmed, last_.theme, last_.grain, last_.dim, 0);
}
