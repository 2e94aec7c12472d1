/*
 * Forwards the panel's reads and writes to the engine and condenses the engine's property signals
 * into changed() and paperShownChanged(). The constructor wires each notify signal to changed(),
 * which in turn runs notePaperShown. Apart from lastShown_, no engine value is kept here, so a
 * getter reads the engine's state at the moment of the call.
 */
#include "panel/EngineModel.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <filesystem>
#include <vector>

#include "engine/Engine.h"

EngineModel::EngineModel(Engine& engine, QObject* parent) : PanelModel(parent), engine_(engine) {
    const QMetaObject* meta = engine_.metaObject();
    // The signal is looked up by its text signature. If changed() were renamed or given a
    // parameter, this would still compile, but the lookup would give an invalid method and the
    // connections would fail at run time.
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    // Starting at propertyOffset leaves out inherited properties such as objectName. An engine
    // property without a notify signal is passed over, so a change to it does not reach the panel
    // by this route.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) connect(&engine_, property.notifySignal(), this, relay);
    }
    connect(this, &PanelModel::changed, this, &EngineModel::notePaperShown);
    // Takes the state at construction as the baseline, so the first changed() emits
    // paperShownChanged() only if the paper look really differs from it.
    lastShown_ = paperShown();
}

// Runs on every changed(), whatever moved; an ink change, for instance, leaves paperShown() as it
// was and ends at the comparison.
void EngineModel::notePaperShown() {
    const bool shown = paperShown();
    if (shown == lastShown_) return;
    // Updated before the signal, so if a slot triggers changed() again, the comparison is already
    // against the new state and does not repeat the signal.
    lastShown_ = shown;
    emit paperShownChanged();
}

bool EngineModel::enabled() const {
    return engine_.enabled();
}
// Like the other setters here, this emits nothing itself; the panel hears of the write through the
// engine's notify signal.
void EngineModel::setEnabled(bool on) {
    engine_.setEnabled(on);
}
bool EngineModel::paperShown() const {
    return engine_.paperShown();
}
std::optional<QString> EngineModel::pauseNote() const {
    return engine_.pauseNote();
}
QStringList EngineModel::conflicts() const {
    return engine_.conflicts();
}
bool EngineModel::filtersAvailable() const {
    return engine_.filtersAvailable();
}
bool EngineModel::ditherSupported() const {
    return engine_.ditherSupported();
}
Mode EngineModel::mode() const {
    return engine_.mode();
}
void EngineModel::setMode(Mode mode) {
    engine_.setMode(mode);
}
double EngineModel::ink() const {
    return engine_.ink();
}
void EngineModel::setInk(double v) {
    engine_.setInk(v);
}
double EngineModel::cotton() const {
    return engine_.cotton();
}
void EngineModel::setCotton(double v) {
    engine_.setCotton(v);
}
double EngineModel::warmth() const {
    return engine_.warmth();
}
void EngineModel::setWarmth(double v) {
    engine_.setWarmth(v);
}
bool EngineModel::grayscale() const {
    return engine_.grayscale();
}
void EngineModel::setGrayscale(bool v) {
    engine_.setGrayscale(v);
}
double EngineModel::grayLevel() const {
    return engine_.grayLevel();
}
void EngineModel::setGrayLevel(double v) {
    engine_.setGrayLevel(v);
}
double EngineModel::colorLevel() const {
    return engine_.colorLevel();
}
void EngineModel::setColorLevel(double v) {
    engine_.setColorLevel(v);
}
bool EngineModel::noDither() const {
    return engine_.noDither();
}
void EngineModel::setNoDither(bool v) {
    engine_.setNoDither(v);
}
bool EngineModel::autoSchedule() const {
    return engine_.autoSchedule();
}
void EngineModel::setAutoSchedule(bool v) {
    engine_.setAutoSchedule(v);
}

// The day case breaks out to the final return, which also serves as the answer for a value outside
// the enum, so every path returns an hour.
int EngineModel::hour(Period period) const {
    switch (period) {
        case Period::evening:
            return engine_.eveningHour();
        case Period::night:
            return engine_.nightHour();
        case Period::day:
            break;
    }
    return engine_.dayHour();
}

// Each return matters: without it, an evening or night hour would go on to overwrite the day hour
// as well. h is passed on as given, with no range check here.
void EngineModel::setHour(Period period, int h) {
    switch (period) {
        case Period::evening:
            return engine_.setEveningHour(h);
        case Period::night:
            return engine_.setNightHour(h);
        case Period::day:
            break;
    }
    engine_.setDayHour(h);
}

Mode EngineModel::periodMode(Period period) const {
    switch (period) {
        case Period::evening:
            return engine_.eveningMode();
        case Period::night:
            return engine_.nightMode();
        case Period::day:
            break;
    }
    return engine_.dayMode();
}

// Routed as in setHour, with the day's mode set after the switch.
void EngineModel::setPeriodMode(Period period, Mode mode) {
    switch (period) {
        case Period::evening:
            return engine_.setEveningMode(mode);
        case Period::night:
            return engine_.setNightMode(mode);
        case Period::day:
            break;
    }
    engine_.setDayMode(mode);
}

QMap<QString, QString> EngineModel::pauseApps() const {
    return engine_.pauseApps();
}

// Converts the paths in their given order and hands them over in one call, even when the list is
// empty. The result is the engine's own.
bool EngineModel::addPauseApps(const QStringList& bundlePaths) {
    std::vector<std::filesystem::path> urls;
    urls.reserve(bundlePaths.size());
    for (const QString& path : bundlePaths) urls.emplace_back(path.toStdString());
    return engine_.addPauseApps(urls);
}

void EngineModel::removePauseApp(const QString& bundleIdentifier) {
    engine_.removePauseApp(bundleIdentifier);
}
