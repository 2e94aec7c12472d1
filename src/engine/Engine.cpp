// The engine's creation and its settings' setters with their reactions.
#include "engine/Engine.h"

#include "engine/SettingsStore.h"
#include "platform/Log.h"
#include "platform/qt/TimerTolerance.h"
#include "system/Dither.h"
#include "system/Domain.h"
#include "system/SystemColor.h"

Engine& Engine::shared() {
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
    platform::ulog::log(kSubsystem, kCategory, message);
}

Engine::Engine(platform::Defaults store, Options options, QObject* parent)
    : QObject(parent), d_(std::move(store)), options_(std::move(options)) {
    loading_ = true;
    applyingPreset_ = false;
    // The probes of what the system supports, in field order.
    ditherSupported_ = Dither::isSupported();
    roomSensor_ = ambientLightAvailable();
    overlay_ = std::make_unique<ScreenOverlay>(d_, [this] { announceChange(); });
    filtersAvailable_ = SystemColor::isAvailable();
    watch_ = BacklightWatch();

    fadeTimer_.setInterval(static_cast<int>(LookPlan::fadeInterval * 1000));
    fadeTimer_.setTimerType(Qt::PreciseTimer);
    connect(&fadeTimer_, &QTimer::timeout, this, &Engine::fadeTick);
    // Owned by the engine, so a tick never outlives it; start() starts them.
    upkeepTimer_.setInterval(15 * 1000);
    upkeepTimer_.setTimerType(Qt::PreciseTimer);
    connect(&upkeepTimer_, &QTimer::timeout, this, &Engine::upkeepTimer);
    // Tolerant: it may fire a little late, which a 0.5 s watch can take.
    promptTimer_.setInterval(500);
    platform::qt::tolerant(promptTimer_);
    connect(&promptTimer_, &QTimer::timeout, this, &Engine::promptWatch);

    loadSettings();
    restoreLastPeriod();
    loading_ = false;
}

Engine::~Engine() = default;

template <typename T>
bool Engine::store(T& field, const T& value, void (Engine::*changed)()) {
    if (field == value) return false;
    field = value;
    emit(this->*changed)();
    return true;
}

void Engine::applyLookSetting() {
    apply();
}

void Engine::setEnabled(bool value) {
    if (!store(enabled_, value, &Engine::enabledChanged) || loading_) return;
    apply({.fade = true});
    if (enabled_) {
        lastPeriod_.reset();
        runSchedule();
    }
    updateBacklightStatus();
}

void Engine::setPauseApps(const QMap<QString, QString>& value) {
    store(pauseApps_, value, &Engine::pauseAppsChanged);
    plist::Dict apps;
    for (auto it = pauseApps_.cbegin(); it != pauseApps_.cend(); ++it)
        apps[it.key().toStdString()] = it.value().toStdString();
    d_.set(SettingsStore::pauseAppsKey, apps);
    updatePausedApp();
}

void Engine::setPausedApp(const std::optional<QString>& value) {
    store(pausedApp_, value, &Engine::pausedAppChanged);
}

void Engine::setMode(Mode value) {
    const bool changed = store(mode_, value, &Engine::modeChanged);
    if (loading_) return;
    if (changed) {
        // The presets replace the user's warmth and ink; their own applies wait for the fade.
        applyingPreset_ = true;
        setWarmth(Modes::warmthPreset(value));
        setInk(Modes::inkPreset(value));
        if (value == Mode::color && !grayscale_) setGrayscale(true);
        applyingPreset_ = false;
    }
    apply({.fade = true});
}

void Engine::setGrayscale(bool value) {
    store(grayscale_, value, &Engine::grayscaleChanged);
    applyLookSetting();
}

void Engine::setGrayLevel(double value) {
    store(grayLevel_, value, &Engine::grayLevelChanged);
    applyLookSetting();
}

void Engine::setColorLevel(double value) {
    store(colorLevel_, value, &Engine::colorLevelChanged);
    applyLookSetting();
}

void Engine::setWarmth(double value) {
    store(warmth_, value, &Engine::warmthChanged);
    applyLookSetting();
}

void Engine::setInk(double value) {
    store(ink_, value, &Engine::inkChanged);
    applyLookSetting();
}

void Engine::setCotton(double value) {
    store(cotton_, value, &Engine::cottonChanged);
    applyLookSetting();
}

void Engine::setBrightness(double value) {
    store(brightness_, value, &Engine::brightnessChanged);
    if (!readingBacklight_) pushMonitorLevel();
    apply({.ease = roomEase_});
    if (roomEase_ == 0) updateRoomRatio();
}

void Engine::setNoDither(bool value) {
    if (!store(noDither_, value, &Engine::noDitherChanged) || loading_) return;
    applyDither();
    save();
}

void Engine::setFlickerSafe(bool value) {
    if (store(flickerSafe_, value, &Engine::flickerSafeChanged) && !loading_) flickerSafeReaction();
}

void Engine::setFlickerOnBattery(bool value) {
    if (store(flickerOnBattery_, value, &Engine::flickerOnBatteryChanged) && !loading_)
        flickerOnBatteryReaction();
}

void Engine::setNoUniformity(bool value) {
    if (store(noUniformity_, value, &Engine::noUniformityChanged) && !loading_)
        noUniformityReaction();
}

void Engine::setSteadyRefresh(bool value) {
    if (store(steadyRefresh_, value, &Engine::steadyRefreshChanged) && !loading_)
        steadyRefreshReaction();
}

void Engine::setMatchRoom(bool value) {
    if (store(matchRoom_, value, &Engine::matchRoomChanged) && !loading_) matchRoomReaction();
}

void Engine::scheduleSettingWritten() {
    if (loading_) return;
    lastPeriod_.reset();
    runSchedule();
    save();
}

void Engine::setAutoSchedule(bool value) {
    store(autoSchedule_, value, &Engine::autoScheduleChanged);
    scheduleSettingWritten();
}

void Engine::setDayHour(int value) {
    store(dayHour_, value, &Engine::dayHourChanged);
    scheduleSettingWritten();
}

void Engine::setEveningHour(int value) {
    store(eveningHour_, value, &Engine::eveningHourChanged);
    scheduleSettingWritten();
}

void Engine::setNightHour(int value) {
    store(nightHour_, value, &Engine::nightHourChanged);
    scheduleSettingWritten();
}

void Engine::setDayMode(Mode value) {
    store(dayMode_, value, &Engine::dayModeChanged);
    scheduleSettingWritten();
}

void Engine::setEveningMode(Mode value) {
    store(eveningMode_, value, &Engine::eveningModeChanged);
    scheduleSettingWritten();
}

void Engine::setNightMode(Mode value) {
    store(nightMode_, value, &Engine::nightModeChanged);
    scheduleSettingWritten();
}

void Engine::setScheduleHeld(bool value) {
    store(scheduleHeld_, value, &Engine::scheduleHeldChanged);
    if (loading_) return;
    if (!scheduleHeld_) {
        lastPeriod_.reset();
        runSchedule();
    }
    save();
}

void Engine::setBacklightStatus(const QString& value) {
    store(backlightStatus_, value, &Engine::backlightStatusChanged);
}

void Engine::setKeysHandled(bool value) {
    store(keysHandled_, value, &Engine::keysHandledChanged);
}

void Engine::setConflicts(const QStringList& value) {
    store(conflicts_, value, &Engine::conflictsChanged);
}

void Engine::setDdcLocked(int value) {
    store(ddcLocked_, value, &Engine::ddcLockedChanged);
}

void Engine::setOnBattery(const std::optional<bool>& value) {
    store(onBattery_, value, &Engine::onBatteryChanged);
}

void Engine::setBacklightWontHold(bool value) {
    store(backlightWontHold_, value, &Engine::backlightWontHoldChanged);
}
