#pragma once
// The paper-screen engine: the one model of the application. It holds the user's settings, loads
// them from the defaults domain at creation and saves them on change, starts and stops the
// system work (baseline, guard, overlay, timers, observers) and shows the look with its fade.
// Main thread only; Engine::shared() is created on first use and lives for the process.
//
// The dormant and self-contained features are objects the engine owns, each with its own state
// and timers, reached through their accessors below: hold(), power(), room(), steady(),
// monitors(), keys(), commands(), paperLock(), pausing() and prompts(). They use only this
// public face; the status they compute is published here, read-only.
//
// Writing a setting through its setter runs that setting's reaction on every write (a write of
// the unchanged value included) unless noted "only on a real change"; the matching signal fires
// only when the value moved. While the settings load, and after stop(), reactions, saves and
// applies do nothing. Nothing here reports an error: missing system features leave their parts
// of the look off.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/LookPlan.h"
#include "engine/Mode.h"
#include "engine/Schedule.h"
#include "engine/Settings.h"
#include "engine/Settle.h"
#include "engine/SystemEvents.h"
#include "engine/Upkeep.h"
#include "overlay/ScreenOverlay.h"
#include "platform/ChildProcess.h"
#include "platform/Defaults.h"
#include "platform/qt/Clock.h"
#include "platform/qt/QtRunLoop.h"
#include "platform/qt/StateWatcher.h"

class Commands;
class Hold;
class Keys;
class Monitors;
class PaperLocking;
class PauseWatch;
class Power;
class PromptLift;
class RoomMatch;
class SteadyDisplay;

// How Engine::apply() brings the look; the default is at once, saved first.
struct ApplyOptions {
    bool fade = false;  // warmth and ink in a fade instead of at once
    bool save = true;   // save the settings before anything on screen changes
    // Seconds of the fade, and over which the overlay eases its dimming.
    double duration = LookPlan::fadeDuration;
    double ease = 0;
};

class Engine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(
        QMap<QString, QString> pauseApps READ pauseApps WRITE setPauseApps NOTIFY pauseAppsChanged)
    Q_PROPERTY(std::optional<QString> pausedApp READ pausedApp NOTIFY pausedAppChanged)
    Q_PROPERTY(Mode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(bool grayscale READ grayscale WRITE setGrayscale NOTIFY grayscaleChanged)
    Q_PROPERTY(double grayLevel READ grayLevel WRITE setGrayLevel NOTIFY grayLevelChanged)
    Q_PROPERTY(double colorLevel READ colorLevel WRITE setColorLevel NOTIFY colorLevelChanged)
    Q_PROPERTY(double warmth READ warmth WRITE setWarmth NOTIFY warmthChanged)
    Q_PROPERTY(double ink READ ink WRITE setInk NOTIFY inkChanged)
    Q_PROPERTY(double brightness READ brightness WRITE setBrightness NOTIFY brightnessChanged)
    Q_PROPERTY(double cotton READ cotton WRITE setCotton NOTIFY cottonChanged)
    Q_PROPERTY(bool flickerSafe READ flickerSafe WRITE setFlickerSafe NOTIFY flickerSafeChanged)
    Q_PROPERTY(bool noDither READ noDither WRITE setNoDither NOTIFY noDitherChanged)
    Q_PROPERTY(bool flickerOnBattery READ flickerOnBattery WRITE setFlickerOnBattery NOTIFY
                   flickerOnBatteryChanged)
    Q_PROPERTY(bool noUniformity READ noUniformity WRITE setNoUniformity NOTIFY noUniformityChanged)
    Q_PROPERTY(
        bool steadyRefresh READ steadyRefresh WRITE setSteadyRefresh NOTIFY steadyRefreshChanged)
    Q_PROPERTY(bool matchRoom READ matchRoom WRITE setMatchRoom NOTIFY matchRoomChanged)
    Q_PROPERTY(bool autoSchedule READ autoSchedule WRITE setAutoSchedule NOTIFY autoScheduleChanged)
    Q_PROPERTY(int dayHour READ dayHour WRITE setDayHour NOTIFY dayHourChanged)
    Q_PROPERTY(Mode dayMode READ dayMode WRITE setDayMode NOTIFY dayModeChanged)
    Q_PROPERTY(int eveningHour READ eveningHour WRITE setEveningHour NOTIFY eveningHourChanged)
    Q_PROPERTY(int nightHour READ nightHour WRITE setNightHour NOTIFY nightHourChanged)
    Q_PROPERTY(Mode eveningMode READ eveningMode WRITE setEveningMode NOTIFY eveningModeChanged)
    Q_PROPERTY(Mode nightMode READ nightMode WRITE setNightMode NOTIFY nightModeChanged)
    Q_PROPERTY(bool scheduleHeld READ scheduleHeld WRITE setScheduleHeld NOTIFY scheduleHeldChanged)
    Q_PROPERTY(QString backlightStatus READ backlightStatus NOTIFY backlightStatusChanged)
    Q_PROPERTY(bool keysHandled READ keysHandled NOTIFY keysHandledChanged)
    Q_PROPERTY(QStringList conflicts READ conflicts NOTIFY conflictsChanged)
    Q_PROPERTY(int ddcLocked READ ddcLocked NOTIFY ddcLockedChanged)
    Q_PROPERTY(std::optional<bool> onBattery READ onBattery NOTIFY onBatteryChanged)
    Q_PROPERTY(bool backlightWontHold READ backlightWontHold NOTIFY backlightWontHoldChanged)
    Q_PROPERTY(bool ditherSupported READ ditherSupported CONSTANT)
    Q_PROPERTY(bool roomSensor READ roomSensor CONSTANT)
    Q_PROPERTY(bool filtersAvailable READ filtersAvailable CONSTANT)

public:
    struct Options {
        // The guard program; nullopt: the bundle's auxiliary executable "MirlGuard".
        std::optional<std::filesystem::path> guardExecutable;
        // Where the system's events come from; nullptr: the application's state watcher.
        platform::qt::StateWatcher* events = nullptr;
    };

    using TimePoint = platform::qt::Clock::TimePoint;
    using LastPeriod = Schedule::LastPeriod;
    // Created, loading its settings; loaded; between start() and stop(); stopped for good.
    enum class Life { loading, ready, running, stopped };

    // The engine of the application, over Domain::open(); created once, on first use.
    static Engine& shared();
    // Runs fn with the shared engine (creating it if needed).
    template <typename F>
    static auto withShared(F&& fn) {
        return fn(shared());
    }
    // The settings domain, opened once per process.
    static platform::Defaults defaults();

    // Loads the settings from `store`; shows nothing and changes no display setting. Tests make
    // their own engines; the application uses shared().
    explicit Engine(platform::Defaults store) : Engine(std::move(store), Options()) {}
    Engine(platform::Defaults store, Options options, QObject* parent = nullptr);
    ~Engine() override;

    // Captures the baseline, launches the guard, shows the look and installs the timers and
    // observers. Called once.
    void start();
    // Undoes start() for good: timers, guard (terminated, then waited for at most 1 s), overlay,
    // filters and Night Shift back to the baseline. Only the first call acts.
    void stop();

    // Saves (when asked), then brings the grain at once and warmth and ink in a fade (or at
    // once) to the current look.
    void apply(ApplyOptions options = {});
    // Shows warmth and ink now: colour filters, matte, and Night Shift when it moved enough.
    void show(double warmth, double ink);
    // The fade timer's handler: one step of the running fade.
    void fadeTick();
    // Writes the saved keys and schedules the change announcement.
    void save();

    bool paperShown() const;
    // "Paused for " and the paused application's name while the paper screen is on.
    std::optional<QString> pauseNote() const;
    // Adds the applications the user picked to the pause list (only writing it when it really
    // changes); false when one of them could not be opened as a bundle with an identifier, the
    // others are added all the same.
    bool addPauseApps(const std::vector<std::filesystem::path>& urls);
    // Removes an identifier from the pause list; nothing is written when it is not listed.
    void removePauseApp(const QString& bundleIdentifier);
    ScreenOverlay& overlay() { return *overlay_; }
    const platform::Defaults& store() const { return d_; }

    // --- Published settings, held in one value per row of the settings table (Settings.h). The
    // reactions of flickerSafe, flickerOnBattery, noUniformity, steadyRefresh and matchRoom
    // (their features') run only on a real change.
    const Settings::Values& settings() const { return settings_; }
    bool enabled() const { return settings_.get<Settings::enabled>(); }
    void setEnabled(bool value);
    const QMap<QString, QString>& pauseApps() const { return pauseApps_; }
    void setPauseApps(const QMap<QString, QString>& value);
    const std::optional<QString>& pausedApp() const;
    Mode mode() const { return settings_.get<Settings::mode>(); }
    void setMode(Mode value);
    bool grayscale() const { return settings_.get<Settings::grayscale>(); }
    void setGrayscale(bool value);
    double grayLevel() const { return settings_.get<Settings::grayLevel>(); }
    void setGrayLevel(double value);
    double colorLevel() const { return settings_.get<Settings::colorLevel>(); }
    void setColorLevel(double value);
    double warmth() const { return settings_.get<Settings::warmth>(); }
    void setWarmth(double value);
    double ink() const { return settings_.get<Settings::ink>(); }
    void setInk(double value);
    double brightness() const { return settings_.get<Settings::brightness>(); }
    void setBrightness(double value);
    double cotton() const { return settings_.get<Settings::cotton>(); }
    void setCotton(double value);
    bool flickerSafe() const { return settings_.get<Settings::flickerSafe>(); }
    void setFlickerSafe(bool value);
    bool noDither() const { return settings_.get<Settings::noDither>(); }
    void setNoDither(bool value);
    bool flickerOnBattery() const { return settings_.get<Settings::flickerOnBattery>(); }
    void setFlickerOnBattery(bool value);
    bool noUniformity() const { return settings_.get<Settings::noUniformity>(); }
    void setNoUniformity(bool value);
    bool steadyRefresh() const { return settings_.get<Settings::steadyRefresh>(); }
    void setSteadyRefresh(bool value);
    bool matchRoom() const { return settings_.get<Settings::matchRoom>(); }
    void setMatchRoom(bool value);
    bool autoSchedule() const { return settings_.get<Settings::autoSchedule>(); }
    void setAutoSchedule(bool value);
    int dayHour() const { return settings_.get<Settings::dayHour>(); }
    void setDayHour(int value);
    Mode dayMode() const { return settings_.get<Settings::dayMode>(); }
    void setDayMode(Mode value);
    int eveningHour() const { return settings_.get<Settings::eveningHour>(); }
    void setEveningHour(int value);
    int nightHour() const { return settings_.get<Settings::nightHour>(); }
    void setNightHour(int value);
    Mode eveningMode() const { return settings_.get<Settings::eveningMode>(); }
    void setEveningMode(Mode value);
    Mode nightMode() const { return settings_.get<Settings::nightMode>(); }
    void setNightMode(Mode value);
    bool scheduleHeld() const { return settings_.get<Settings::scheduleHeld>(); }
    void setScheduleHeld(bool value);

    // --- Status the engine computes; read-only.
    const QString& backlightStatus() const;
    bool keysHandled() const;
    const QStringList& conflicts() const { return conflicts_; }
    int ddcLocked() const;
    const std::optional<bool>& onBattery() const;
    bool backlightWontHold() const;

    bool ditherSupported() const { return ditherSupported_; }
    bool roomSensor() const;
    bool filtersAvailable() const { return filtersAvailable_; }

    // --- Plain state others read.
    Life life() const { return life_; }
    bool loading() const { return life_ == Life::loading; }
    bool running() const { return life_ == Life::running; }
    bool stopped() const { return life_ == Life::stopped; }
    double shownW() const { return shownW_; }
    double shownM() const { return shownM_; }
    bool fading() const { return fadeTimer_.isActive(); }
    // The upkeep and prompt timers run (between start() and stop()).
    bool timersRunning() const;
    const LookPlan::Fade& currentFade() const { return fade_; }
    const std::optional<LastPeriod>& lastPeriod() const { return lastPeriod_; }
    bool announcementPending() const { return announcing_.pending(); }
    // Runs a pending announcement now, as its timer would.
    void fireAnnouncement() { announcing_.fireNow(); }
    platform::process::ChildProcess* guardProcess() { return guardProcess_.get(); }
    bool screenLocked() const { return screenLocked_; }
    bool displayAsleep() const { return displayAsleep_; }
    bool prompting() const;
    const std::map<std::string, Upkeep::Reset>& resets() const { return resets_; }
    // The pending display settle and appearance re-applies; tests run them as their timers would.
    Settle& displaySettle() { return settle_; }
    int appearanceAppliesPending() const;
    void fireAppearanceApplies();

    // --- The features.
    Hold& hold() { return *hold_; }
    Power& power() { return *power_; }
    RoomMatch& room() { return *room_; }
    SteadyDisplay& steady() { return *steady_; }
    Monitors& monitors() { return *monitors_; }
    Keys& keys() { return *keys_; }
    Commands& commands() { return *commands_; }
    PaperLocking& paperLock() { return *paperLock_; }
    PauseWatch& pausing() { return *pausing_; }
    PromptLift& prompts() { return *prompts_; }

    // --- The day: the upkeep and the system's events.
    // The upkeep timer's handler (every Upkeep::interval), and its tick: the outside changes
    // re-asserted.
    void upkeepTimer();
    void tick();
    void setScreenLocked(bool locked);
    // The handlers the observers run.
    void screensDidSleep();
    void displaysReconfigured(std::uint32_t flags);
    // The sleep guard: the displays count as asleep until, SystemEvents::kSleepGuardDelay on, the
    // main display is awake.
    // Nothing calls it; the screens-sleep handler only sets displayAsleep.
    void screensAsleep();
    void fireSleepGuard() { sleepGuard_.fireNow(); }
    // The hot key's action: flips the paper screen; switching it off keeps the backlight readable.
    void toggle();

    // The engine's log (subsystem "app.mirl.Home", category "display").
    static void log(const std::string& message);

signals:
    void enabledChanged();
    void pauseAppsChanged();
    void pausedAppChanged();
    void modeChanged();
    void grayscaleChanged();
    void grayLevelChanged();
    void colorLevelChanged();
    void warmthChanged();
    void inkChanged();
    void brightnessChanged();
    void cottonChanged();
    void flickerSafeChanged();
    void noDitherChanged();
    void flickerOnBatteryChanged();
    void noUniformityChanged();
    void steadyRefreshChanged();
    void matchRoomChanged();
    void autoScheduleChanged();
    void dayHourChanged();
    void dayModeChanged();
    void eveningHourChanged();
    void nightHourChanged();
    void eveningModeChanged();
    void nightModeChanged();
    void scheduleHeldChanged();
    void backlightStatusChanged();
    void keysHandledChanged();
    void conflictsChanged();
    void ddcLockedChanged();
    void onBatteryChanged();
    void backlightWontHoldChanged();

private:
    // Loaded and not stopped: saves and applies act.
    bool live() const { return life_ == Life::ready || life_ == Life::running; }
    void loadSettings();
    void restoreLastPeriod();
    // The period in force at `at`, from the schedule settings.
    Schedule::Period period(const QDateTime& at) const;
    void runSchedule();
    bool screenIsLocked();
    void handleWake(const QString& notification);
    void launchGuard();
    void registerHotKey();
    // Stores value; emits `changed` when it moved. True when it moved.
    template <typename T>
    bool store(T& field, const T& value, void (Engine::*changed)());
    // The same for the setting of a row of the settings table.
    template <const auto& row>
    bool store(const typename std::remove_cvref_t<decltype(row)>::Value& value,
               void (Engine::*changed)()) {
        return store(settings_.get<row>(), value, changed);
    }
    // The reaction shared by autoSchedule, the hours and the period modes.
    void scheduleSettingWritten();
    void applyLookSetting();
    void setConflicts(const QStringList& value);
    void checkConflicts();
    void noteReset(const std::string& setting);
    void settleDisplays();
    void themeChanged();
    platform::qt::StateWatcher& events();
    // Runs fn for each notification `name` of `center` the system posts.
    void observe(platform::events::Center center, const char* name, std::function<void()> fn);
    void observeSystemEvents();
    // (Re)schedules "app.mirl.Screen.changed" SettingsStore::announceDelay from now.
    void announceChange();
    // Posts the announcement now; run by the announcement's delayed work.
    void postChanged();
    // Puts the dithering switch in force (only while running).
    void applyDither();

    platform::Defaults d_;
    Options options_;
    Life life_ = Life::loading;
    bool applyingPreset_ = false;
    Settings::Values settings_;
    QMap<QString, QString> pauseApps_;
    QStringList conflicts_;
    bool ditherSupported_ = false;
    std::unique_ptr<ScreenOverlay> overlay_;
    QTimer fadeTimer_;
    LookPlan::Fade fade_;
    int fadeStep_ = 0;
    double shownW_ = 0;
    double shownM_ = 0;
    float shownNS_ = -1;
    bool filtersAvailable_ = false;
    std::unique_ptr<platform::process::ChildProcess> guardProcess_;
    QTimer upkeepTimer_;
    std::optional<LastPeriod> lastPeriod_;
    bool displayAsleep_ = false;
    platform::qt::DelayedWork sleepGuard_;
    bool screenLocked_ = false;
    std::map<std::string, Upkeep::Reset> resets_;
    Settle settle_{SystemEvents::kSettleDelay};
    std::vector<std::unique_ptr<platform::qt::DelayedWork>> appearanceApplies_;
    platform::qt::DelayedWork announcing_;

    std::unique_ptr<Hold> hold_;
    std::unique_ptr<Power> power_;
    std::unique_ptr<RoomMatch> room_;
    std::unique_ptr<SteadyDisplay> steady_;
    std::unique_ptr<Monitors> monitors_;
    std::unique_ptr<Keys> keys_;
    std::unique_ptr<Commands> commands_;
    std::unique_ptr<PaperLocking> paperLock_;
    std::unique_ptr<PauseWatch> pausing_;
    std::unique_ptr<PromptLift> prompts_;
};
