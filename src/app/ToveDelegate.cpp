/*
 * Wires the engine, the update checker, the status item and the popover together in launch(), then
 * keeps them in step through Qt signals. Changes in the engine or the checker lead to
 * updateStatusIcon() and updateToolTip(), which read the current state afresh instead of taking it
 * from the signal. Clicks on the status item go through toggle() to showPanel(). The callbacks
 * that quit share terminateApp(), which only asks the event loop to end; willTerminate() has to
 * run after that to undo the font smoothing and stop the engine.
 */
#include "app/ToveDelegate.h"

#include <QApplication>
#include <QMenuBar>
#include <QTimer>
#include <csignal>

#include "app/MainMenu.h"
#include "app/Popover.h"
#include "app/StatusItem.h"
#include "engine/Engine.h"
#include "kit/StatusImage.h"
#include "panel/MakeTovePanel.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/Events.h"
#include "platform/Memory.h"
#include "platform/qt/QtSignalSource.h"
#include "platform/qt/StateWatcher.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "update/views/PanelUpdates.h"
#include "update/views/StatusToolTip.h"
#include "update/views/ToveUpdatesSource.h"

namespace {
constexpr const char* kOpenedKey = "toveOpened";
constexpr double kFirstPanelDelay = 0.8;
// Long enough for the launch or the panel's opening to have built and painted everything.
constexpr int kSettleMs = 2000;
}  // namespace

// updatesSource_ is built over updates_, and panelUpdates_ over *updatesSource_, so this depends
// on the order in which the header declares the three members.
ToveDelegate::ToveDelegate(Options options)
    : options_(options),
      updatesSource_(std::make_unique<update::ToveUpdatesSource>(updates_)),
      panelUpdates_(std::make_unique<update::PanelUpdates>(*updatesSource_)) {
    updates_.setTerminate(&ToveDelegate::terminateApp);
}

// Defaulted here because the unique_ptr members hold types the header only forward-declares; they
// are complete in this file.
ToveDelegate::~ToveDelegate() = default;

// Only an already opened application that was not just updated stays closed: (true, false) gives
// false, while (true, true) and (false, false) give true.
bool ToveDelegate::opensPanelAtLaunch(bool toveOpened, bool justUpdated) {
    return !toveOpened || justUpdated;
}

void ToveDelegate::launch() {
    menu_ = std::make_unique<MainMenu>(&ToveDelegate::terminateApp);

    Engine& engine = Engine::shared();
    // Keeps a repeated launch() from starting the engine twice, and tells willTerminate() that
    // there is an engine to stop.
    if (!started_) {
        started_ = true;
        engine.start();
    }
    FontSmoothing::applySaved(FontSmoothing::suite(), Domain::open());

    item_ = std::make_unique<StatusItem>(nullptr, options_.forceStrip);
    connect(item_.get(), &StatusItem::clicked, this, &ToveDelegate::toggle);
    popover_ = std::make_unique<Popover>();
    panel_ = makeTovePanel(engine, *panelUpdates_, &ToveDelegate::terminateApp);
    popover_->setContent(panel_);
    menu_->addTo(*popover_);
    // With a tray there is no strip, and the menu is attached to the popover alone.
    if (QWidget* strip = item_->strip()) menu_->addTo(*strip);

    updates_.start();
    connect(&platform::qt::StateWatcher::shared(), &platform::qt::StateWatcher::notificationPosted,
            this, [this](platform::events::Center center, const QString& name) {
                if (center == platform::events::Center::workspace &&
                    name == QLatin1String(platform::events::kDidWakeNotification))
                    updates_.didWake();
            });

    // The screen parameters changed on the simulated Mac (a display came or went): the overlay
    // rebuilds when its layout moved, as it does on Qt's own screen signals.
    connect(&platform::qt::StateWatcher::shared(), &platform::qt::StateWatcher::displayReconfigured,
            this, [](std::uint32_t, std::uint32_t flags) {
                // The system announces a reconfiguration before it happens with the begin flag,
                // when the old layout still holds; only the calls without that flag are worth a
                // look at the screens.
                if (!(flags & platform::cg::kDisplayBeginConfigurationFlag))
                    Engine::shared().overlay().screensChanged();
            });

    watch_.push_back(
        connect(&engine, &Engine::enabledChanged, this, &ToveDelegate::updateStatusIcon));
    watch_.push_back(
        connect(&engine, &Engine::pausedAppChanged, this, &ToveDelegate::updateStatusIcon));
    watch_.push_back(connect(&updates_, &update::ToveUpdates::availableChanged, this,
                             &ToveDelegate::updateToolTip));
    // The signals connected above report changes only, so the first icon and tool tip are set by
    // hand.
    updateStatusIcon();
    updateToolTip();

    // What starting the engine and building the overlay and the panel freed goes back.
    QTimer::singleShot(kSettleMs, this, [] { platform::memory::releaseFreePages(); });

    // SIGTERM was blocked in main() before any thread started; the source takes it from here,
    // including one that arrived while launching.
    term_ = std::make_unique<platform::qt::QtSignalSource>(SIGTERM, &ToveDelegate::terminateApp);

    platform::Defaults standard = Domain::open();
    const auto opened = standard.object(kOpenedKey);
    // A missing value, or one that does not read as a boolean, counts as never opened, and the
    // panel then opens.
    const bool wasOpened = opened && opened->asBool() && *opened->asBool();
    if (!opensPanelAtLaunch(wasOpened, updates_.justUpdated())) return;
    // Saved before the delay runs, so quitting within those 0.8 seconds still counts as having
    // opened.
    standard.set(kOpenedKey, true);
    // The QPointer turns null when the delegate is destroyed, which makes a late run of the
    // delayed work do nothing.
    QPointer<ToveDelegate> self(this);
    firstPanel_.schedule(kFirstPanelDelay, [self] {
        if (self) self->showPanel();
    });
}

// statusOn_ is refreshed even while there is no status item to draw it on.
void ToveDelegate::updateStatusIcon() {
    statusOn_ = Engine::shared().paperShown();
    if (item_) item_->setIcon(statusIcon(statusOn_));
}

void ToveDelegate::updateToolTip() {
    if (item_) item_->setToolTip(update::statusToolTip(updates_.available()));
}

void ToveDelegate::showPanel() {
    if (!item_ || !popover_) return;
    if (popover_->isVisible()) return;
    popover_->showUnder(item_->buttonGeometry());
    QTimer::singleShot(kSettleMs, this, [] { platform::memory::releaseFreePages(); });
}

// Visibility is asked of the popover each time instead of being remembered, so a popover closed by
// other means reopens on the next click.
void ToveDelegate::toggle() {
    if (popover_ && popover_->isVisible()) {
        popover_->close();
        return;
    }
    showPanel();
}

void ToveDelegate::terminateApp() {
    QCoreApplication::quit();
}

// Font smoothing is restored even when launch() never ran; the engine is stopped only if it was
// started.
void ToveDelegate::willTerminate() {
    FontSmoothing::restore(FontSmoothing::suite());
    if (started_) Engine::shared().stop();
}
