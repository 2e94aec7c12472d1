// The engine's creation and its settings' setters with their reactions.
#include "engine/Engine.h"

#include "engine/Commands.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/Monitors.h"
#include "engine/PaperLocking.h"
#include "engine/PauseWatch.h"
#include "engine/Power.h"
#include "engine/PromptLift.h"
#include "engine/Published.h"
#include "engine/RoomMatch.h"
#include "engine/SettingsStore.h"
#include "engine/SteadyDisplay.h"
#include "platform/UnifiedLog.h"
#include "system/Dither.h"
#include "system/Domain.h"
#include "system/SystemColor.h"

// Sets up the engine and its features, then turns each setting write into a stored value, a signal
// and a reaction. Setters go through the private store(), which also tells whether the value
// moved; what follows is an apply(), a run of the schedule or a call into the feature concerned.
// The life state gates this work: it stays at loading until the constructor ends, and reactions
// that check it do nothing before then. Several status getters hold no value of their own and ask
// the owning feature, so they need the constructor to have built it.
Engine& Engine::shared() {
    // Never deleted, so no engine destructor runs at process exit, when Qt's own objects may
    // already be gone. The static's initialisation makes the first call create the one instance.
    static Engine* const engine = new Engine(defaults());
    return *engine;
}

platform::Defaults Engine::defaults() {
    static const platform::Defaults store = Domain::open();
    return store;
}

void Engine::log(const std::string& message) {
    static constexpr const char* kSubsystem = "app.mirl.Home";
    static constexpr const char* kCategory = "display";
    platform::unifiedlog::log(kSubsystem, kCategory, message);
}

// Each feature gets a reference to an engine still being built. Features created further down are
// null pointers at that moment, so a feature's constructor must not reach for them through the
// accessors.
Engine::Engine(platform::Defaults store, Options options, QObject* parent)
    : QObject(parent), d_(std::move(store)), options_(std::move(options)) {
    // The probes of what the system supports, in this order.
    ditherSupported_ = Dither::isSupported();
    room_ = std::make_unique<RoomMatch>(*this);
    overlay_ = std::make_unique<ScreenOverlay>(d_, [this] { announceChange(); });
    filtersAvailable_ = SystemColor::isAvailable();
    hold_ = std::make_unique<Hold>(*this);
    power_ = std::make_unique<Power>(*this);
    steady_ = std::make_unique<SteadyDisplay>(*this);
    monitors_ = std::make_unique<Monitors>(*this);
    keys_ = std::make_unique<Keys>(*this);
    commands_ = std::make_unique<Commands>(*this);
    paperLock_ = std::make_unique<PaperLocking>(*this);
    pausing_ = std::make_unique<PauseWatch>(*this);
    prompts_ = std::make_unique<PromptLift>(*this);

    // The constants are in seconds and QTimer takes whole milliseconds, so the cast drops any
    // fraction: 0.0165 s would become 16 ms. A precise timer keeps fade steps even, where Qt's
    // default coarse timer may drift by 5%.
    fadeTimer_.setInterval(static_cast<int>(LookPlan::fadeInterval * 1000));
    fadeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&fadeTimer_, &QTimer::timeout, this, &Engine::fadeTick);
    // Owned by the engine, so a tick never outlives it; start() starts it.
    upkeepTimer_.setInterval(static_cast<int>(Upkeep::interval * 1000));
    upkeepTimer_.setTimerType(Qt::PreciseTimer);
    connect(&upkeepTimer_, &QTimer::timeout, this, &Engine::upkeepTimer);

    // Settings are read only once every feature and timer exists, since a reaction may reach any
    // of them. life_ turns ready last, so restoring the settings and the period does not count as
    // a user's change.
    loadSettings();
    restoreLastPeriod();
    life_ = Life::ready;
}

// Defined here because the header only forward-declares the features, and unique_ptr needs their
// complete types to delete them.
Engine::~Engine() = default;

template <typename T>
bool Engine::store(T& field, const T& value, void (Engine::*changed)()) {
    return publish(field, value, *this, changed);
}

// Enabled alone is not enough: a paused application hides the paper while the setting stays on.
// The test is whether the optional holds a value, not what the name says.
bool Engine::paperShown() const {
    return enabled() && !pausedApp();
}

const std::optional<QString>& Engine::pausedApp() const {
    return pausing_->pausedApp();
}

const QString& Engine::backlightStatus() const {
    return hold_->status();
}

bool Engine::backlightWontHold() const {
    return hold_->wontHold();
}

bool Engine::keysHandled() const {
    return keys_->handled();
}

int Engine::ddcLocked() const {
    return monitors_->locked();
}

const std::optional<bool>& Engine::onBattery() const {
    return power_->onBattery();
}

bool Engine::prompting() const {
    return prompts_->prompting();
}

bool Engine::timersRunning() const {
    return upkeepTimer_.isActive() || prompts_->running();
}

bool Engine::roomSensor() const {
    return room_->sensor();
}

void Engine::applyLookSetting() {
    apply();
}

// Writing the same value again stops at the first line. On switching on, the remembered period is
// cleared before the schedule runs, so no period noted earlier stands in its way.
void Engine::setEnabled(bool value) {
    if (!store<Settings::enabled>(value, &Engine::enabledChanged) || loading()) return;
    apply({.fade = true});
    if (enabled()) {
        lastPeriod_.reset();
        runSchedule();
    }
    hold_->updateStatus();
}

// The list is written to the defaults here under its own key, with the strings converted to the
// store's type. The pause watch is updated last, when the engine already holds the new list.
void Engine::setPauseApps(const QMap<QString, QString>& value) {
    store(pauseApps_, value, &Engine::pauseAppsChanged);
    plist::Dict apps;
    for (auto it = pauseApps_.cbegin(); it != pauseApps_.cend(); ++it)
        apps[it.key().toStdString()] = it.value().toStdString();
    d_.set(SettingsStore::pauseAppsKey, apps);
    pausing_->update();
}

// Choosing the current mode again keeps the user's own warmth and ink, as the presets are loaded
// only when the mode moved, but the look is still applied with a fade.
void Engine::setMode(Mode value) {
    const bool changed = store<Settings::mode>(value, &Engine::modeChanged);
    if (loading()) return;
    if (changed) {
        // The presets replace the user's warmth and ink; their own applies wait for the fade.
        applyingPreset_ = true;
        setWarmth(Modes::warmthPreset(value));
        setInk(Modes::inkPreset(value));
        // Grayscale is only ever switched on here; leaving such a mode does not switch it off
        // again.
        if (LookPlan::usesColorLevel(value) && !grayscale()) setGrayscale(true);
        applyingPreset_ = false;
    }
    apply({.fade = true});
}

void Engine::setGrayscale(bool value) {
    store<Settings::grayscale>(value, &Engine::grayscaleChanged);
    applyLookSetting();
}

void Engine::setGrayLevel(double value) {
    store<Settings::grayLevel>(value, &Engine::grayLevelChanged);
    applyLookSetting();
}

void Engine::setColorLevel(double value) {
    store<Settings::colorLevel>(value, &Engine::colorLevelChanged);
    applyLookSetting();
}

void Engine::setWarmth(double value) {
    store<Settings::warmth>(value, &Engine::warmthChanged);
    applyLookSetting();
}

void Engine::setInk(double value) {
    store<Settings::ink>(value, &Engine::inkChanged);
    applyLookSetting();
}

void Engine::setCotton(double value) {
    store<Settings::cotton>(value, &Engine::cottonChanged);
    applyLookSetting();
}

// While the hold mirrors the panel, the value came from the hardware and is not pushed back. The
// room's ease is used twice: as the overlay's easing time and, when 0, as the sign that the room
// ratio must be updated for this brightness.
void Engine::setBrightness(double value) {
    store<Settings::brightness>(value, &Engine::brightnessChanged);
    if (!hold_->mirroring()) hold_->push();
    apply({.ease = room_->ease()});
    if (room_->ease() == 0) room_->updateRatio();
}

// Nothing here goes through apply(), which would save, so the setter has to save by itself.
void Engine::setNoDither(bool value) {
    if (!store<Settings::noDither>(value, &Engine::noDitherChanged) || loading()) return;
    applyDither();
    save();
}

void Engine::setFlickerSafe(bool value) {
    if (store<Settings::flickerSafe>(value, &Engine::flickerSafeChanged) && !loading())
        hold_->flickerSafeWritten();
}

void Engine::setFlickerOnBattery(bool value) {
    if (store<Settings::flickerOnBattery>(value, &Engine::flickerOnBatteryChanged) && !loading())
        hold_->flickerOnBatteryWritten();
}

void Engine::setNoUniformity(bool value) {
    if (store<Settings::noUniformity>(value, &Engine::noUniformityChanged) && !loading())
        steady_->noUniformityWritten();
}

void Engine::setSteadyRefresh(bool value) {
    if (store<Settings::steadyRefresh>(value, &Engine::steadyRefreshChanged) && !loading())
        steady_->steadyRefreshWritten();
}

void Engine::setMatchRoom(bool value) {
    if (store<Settings::matchRoom>(value, &Engine::matchRoomChanged) && !loading())
        room_->matchRoomWritten();
}

// Runs even when the written value is unchanged. Saving comes after the schedule has run, so
// whatever the schedule altered is stored too.
void Engine::scheduleSettingWritten() {
    if (loading()) return;
    lastPeriod_.reset();
    runSchedule();
    save();
}

void Engine::setAutoSchedule(bool value) {
    store<Settings::autoSchedule>(value, &Engine::autoScheduleChanged);
    scheduleSettingWritten();
}

void Engine::setDayHour(int value) {
    store<Settings::dayHour>(value, &Engine::dayHourChanged);
    scheduleSettingWritten();
}

void Engine::setEveningHour(int value) {
    store<Settings::eveningHour>(value, &Engine::eveningHourChanged);
    scheduleSettingWritten();
}

void Engine::setNightHour(int value) {
    store<Settings::nightHour>(value, &Engine::nightHourChanged);
    scheduleSettingWritten();
}

void Engine::setDayMode(Mode value) {
    store<Settings::dayMode>(value, &Engine::dayModeChanged);
    scheduleSettingWritten();
}

void Engine::setEveningMode(Mode value) {
    store<Settings::eveningMode>(value, &Engine::eveningModeChanged);
    scheduleSettingWritten();
}

void Engine::setNightMode(Mode value) {
    store<Settings::nightMode>(value, &Engine::nightModeChanged);
    scheduleSettingWritten();
}

// Holding the schedule only saves the flag. Releasing it clears the remembered period and runs the
// schedule at once, instead of waiting for the next upkeep.
void Engine::setScheduleHeld(bool value) {
    store<Settings::scheduleHeld>(value, &Engine::scheduleHeldChanged);
    if (loading()) return;
    if (!scheduleHeld()) {
        lastPeriod_.reset();
        runSchedule();
    }
    save();
}

void Engine::setConflicts(const QStringList& value) {
    store(conflicts_, value, &Engine::conflictsChanged);
}
