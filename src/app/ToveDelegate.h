#pragma once
// The application delegate: everything that is not the paper-screen engine itself. It makes the
// update checker when created; at launch it builds the main menu, starts the engine once,
// re-applies the saved font-smoothing choice, makes the status item and the popover with the
// panel, starts the checker (and hands it the system's wake notices), keeps the status icon and
// tool tip current, turns SIGTERM into the normal quit path and opens the panel on the first
// launch and right after an update. At quit it puts font smoothing back and stops the engine.
// Main thread only; one per process, made after the application object.
#include <QObject>
#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/QtRunLoop.h"
#include "update/ToveUpdates.h"

class MainMenu;
class Popover;
class StatusItem;
class TovePanel;
namespace platform::qt {
class QtSignalSource;
}
namespace update {
class ToveUpdatesSource;
class PanelUpdates;
}  // namespace update

class ToveDelegate : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Use the top-edge strip even where the desktop has a tray (tests).
        bool forceStrip = false;
    };
    // Makes the update checker over the running bundle; touches neither the engine nor the rest
    // of the system.
    explicit ToveDelegate(Options options);
    ToveDelegate() : ToveDelegate(Options{}) {}
    ~ToveDelegate() override;

    // applicationDidFinishLaunching: the launch sequence.
    void launch();
    // applicationWillTerminate: font smoothing back, then the engine stops (once started).
    void willTerminate();
    // Opening the application again while it runs.
    void reopen() { showPanel(); }

    // Opens the popover under the status button (nothing without a status item, or when it is
    // already shown).
    void showPanel();
    // The status button's action: closes the popover when shown, else showPanel().
    void toggle();
    // Asks the application to quit through the normal path.
    static void terminateApp();

    // Whether the first-launch panel opening is pending, and its work (tests).
    bool started() const { return started_; }
    platform::qt::DelayedWork& firstPanel() { return firstPanel_; }
    StatusItem* item() const { return item_.get(); }
    Popover* popover() const { return popover_.get(); }
    TovePanel* panel() const { return panel_; }
    update::ToveUpdates& updates() { return updates_; }
    // The form the status icon shows now: on while the engine's paper screen shows.
    bool statusOn() const { return statusOn_; }

    // Whether the panel opens after this launch: the first launch, or right after an update.
    static bool opensPanelAtLaunch(bool toveOpened, bool justUpdated);

private:
    void updateStatusIcon();
    void updateToolTip();

    Options options_;
    // Before the popover: the panel it holds shows these until it goes.
    update::ToveUpdates updates_;
    std::unique_ptr<update::ToveUpdatesSource> updatesSource_;
    std::unique_ptr<update::PanelUpdates> panelUpdates_;
    std::unique_ptr<StatusItem> item_;
    std::unique_ptr<Popover> popover_;
    TovePanel* panel_ = nullptr;  // owned by the popover
    std::vector<QMetaObject::Connection> watch_;
    std::unique_ptr<platform::qt::QtSignalSource> term_;
    bool started_ = false;
    std::unique_ptr<MainMenu> menu_;
    platform::qt::DelayedWork firstPanel_;
    bool statusOn_ = false;
};
