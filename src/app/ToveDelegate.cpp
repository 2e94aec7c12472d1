#include "app/ToveDelegate.h"

#include <QApplication>
#include <QMenuBar>
#include <csignal>

#include "app/MainMenu.h"
#include "app/Popover.h"
#include "app/StatusIcon.h"
#include "app/StatusItem.h"
#include "engine/Engine.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/qt/QtSignalSource.h"
#include "platform/qt/StateWatcher.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"

namespace {
constexpr const char* kOpenedKey = "toveOpened";
constexpr double kFirstPanelDelay = 0.8;
}  // namespace

ToveDelegate::ToveDelegate(Options options) : options_(options) {}

ToveDelegate::~ToveDelegate() = default;

bool ToveDelegate::opensPanelAtLaunch(bool toveOpened, bool justUpdated) {
    return !toveOpened || justUpdated;
}

void ToveDelegate::launch() {
    menu_ = std::make_unique<MainMenu>(&ToveDelegate::terminateApp);

    Engine& engine = Engine::shared();
    if (!started_) {
        started_ = true;
        engine.start();
    }
    FontSmoothing::applySaved(FontSmoothing::suite(), Domain::open());

    item_ = std::make_unique<StatusItem>(nullptr, options_.forceStrip);
    connect(item_.get(), &StatusItem::clicked, this, &ToveDelegate::toggle);
    popover_ = std::make_unique<Popover>();
    menu_->addTo(*popover_);
    if (QWidget* strip = item_->strip()) menu_->addTo(*strip);

    updates_.start();

    // The screen parameters changed on the simulated Mac (a display came or went): the overlay
    // rebuilds when its layout moved, as it does on Qt's own screen signals.
    connect(&platform::qt::StateWatcher::shared(), &platform::qt::StateWatcher::displayReconfigured,
            this, [](std::uint32_t, std::uint32_t flags) {
                if (!(flags & platform::cg::kDisplayBeginConfigurationFlag))
                    Engine::shared().overlay().screensChanged();
            });

    watch_.push_back(
        connect(&engine, &Engine::enabledChanged, this, &ToveDelegate::updateStatusIcon));
    watch_.push_back(
        connect(&engine, &Engine::pausedAppChanged, this, &ToveDelegate::updateStatusIcon));
    updateStatusIcon();
    updateToolTip();

    // SIGTERM was blocked in main() before any thread started; the source takes it from here,
    // including one that arrived while launching.
    term_ = std::make_unique<platform::qt::QtSignalSource>(SIGTERM, &ToveDelegate::terminateApp);

    platform::Defaults standard = Domain::open();
    const auto opened = standard.object(kOpenedKey);
    const bool wasOpened = opened && opened->asBool() && *opened->asBool();
    if (!opensPanelAtLaunch(wasOpened, updates_.justUpdated())) return;
    standard.set(kOpenedKey, true);
    QPointer<ToveDelegate> self(this);
    firstPanel_.schedule(kFirstPanelDelay, [self] {
        if (self) self->showPanel();
    });
}

void ToveDelegate::updateStatusIcon() {
    Engine& engine = Engine::shared();
    statusOn_ = StatusIcon::isOn(engine.enabled(), engine.pausedApp());
    if (item_) item_->setIcon(StatusIcon::image(statusOn_));
}

void ToveDelegate::updateToolTip() {
    if (item_) item_->setToolTip(StatusIcon::toolTip(updates_.available()));
}

void ToveDelegate::showPanel() {
    if (!item_ || !popover_) return;
    if (popover_->isVisible()) return;
    popover_->showUnder(item_->buttonGeometry());
}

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

void ToveDelegate::willTerminate() {
    FontSmoothing::restore(FontSmoothing::suite());
    if (started_) Engine::shared().stop();
}
