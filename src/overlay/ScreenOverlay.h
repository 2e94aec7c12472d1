#pragma once
// The paper look's overlay: one transparent, click-through window per screen carrying the grain
// and the black matte, kept in step with the connected screens. Main thread only.
//
// The windows come with the first apply. A change of the screen layout (a screen added or
// removed, a frame, scale or display identifier changed) is applied as a difference: windows of
// screens that stay are kept, those of gone screens are closed, new screens get new windows.
// Lifting (for a system prompt) takes every window off the screen while the look is still
// recorded; unlifting shows the last look again. While shown, the windows stay above every other
// window (on X11 they follow the stacking changes of other windows: OverlayStacking).
//
// The screens of this system carry no display identifier of their own: screen N (in the
// platform's screen order) takes the simulated Mac's N-th online display identifier, and 0 when
// there is none.
//
// Create it after the application object: it subscribes to the screen notifications then, and
// without a widget application it has no screens and makes no windows.
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QString>

#include "overlay/OverlayStacking.h"
#include "overlay/OverlayWindow.h"
#include "overlay/ScreenLayout.h"
#include "overlay/Theme.h"
#include "platform/Defaults.h"

class ScreenOverlay : public QObject {
    Q_OBJECT
public:
    // The settings key of the capture rule.
    static constexpr const char* captureKey = "captureFilters";

    struct Win {
        std::unique_ptr<OverlayWindow> window;
        QPointer<QScreen> screen;
        ScreenLayout::Screen layout;  // what the window was built for
        std::uint32_t display() const { return layout.display; }
    };

    // The arguments of the last apply.
    struct Look {
        double grain = 0;
        double dim = 0;
        std::set<std::uint32_t> undimmed;
        Theme theme = Theme::day;
    };

    // store: the engine's defaults (reads "captureFilters" at creation as a boolean setting,
    // false when absent or not convertible); announceChange: called when inCaptures is set.
    ScreenOverlay(platform::Defaults store, std::function<void()> announceChange,
                  QObject* parent = nullptr);
    ~ScreenOverlay() override;

    void apply(const std::set<std::uint32_t>& undimmed, Theme theme, double grain, double dim,
               double duration);
    double matte() const { return matte_; }
    // Re-applies the last look at once when the matte moved by more than 0.0005.
    void setMatte(double matte);
    bool paperOn() const { return paperOn_; }
    void setPaperOn(bool on);
    bool inCaptures() const { return inCaptures_; }
    // Saves the value under "captureFilters", announces the change and re-applies the rule.
    void setInCaptures(bool in);
    bool lifted() const { return lifted_; }
    // Lifting hides at once; unlifting fades the dim layer back over `duration`.
    void setLifted(bool lifted, double duration);
    // Last grain > 0.001, last dim > 0.001 or matte > 0.001; lifting is not considered.
    bool isVisible() const;

    // The screen parameters changed: rebuilds and re-applies when the layout key moved.
    // Called on Qt's screen notifications, and by whoever learns of a display change.
    void screensChanged();

    // The layout of the screens now, in the platform's order, and its key.
    static std::vector<ScreenLayout::Screen> currentScreens();
    static QString currentLayoutKey();
    // Read-only and captured when inCaptures and paperOn, left out of captures otherwise.
    static SharingType sharingRule(bool inCaptures, bool paperOn);

    const std::vector<Win>& windows() const { return wins_; }
    bool shown() const { return shown_; }
    const Look& last() const { return last_; }
    const QString& layoutKey() const { return layoutKey_; }

private:
    void rebuild();
    void applySharing();
    void watch(QScreen* screen);

    platform::Defaults store_;
    std::function<void()> announceChange_;
    std::vector<Win> wins_;
    bool shown_ = false;
    Look last_;
    bool inCaptures_ = false;
    bool paperOn_ = true;
    QString layoutKey_;
    double matte_ = 0;
    bool lifted_ = false;
    OverlayStacking stacking_;
};
