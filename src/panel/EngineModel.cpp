#include "panel/EngineModel.h"

#include <QMetaProperty>
#include <cstring>

#include "engine/Engine.h"

namespace {

const char* hourName(PanelModel::Period period) {
    switch (period) {
        case PanelModel::Period::evening:
            return "eveningHour";
        case PanelModel::Period::night:
            return "nightHour";
        case PanelModel::Period::day:
            break;
    }
    return "dayHour";
}

const char* modeName(PanelModel::Period period) {
    switch (period) {
        case PanelModel::Period::evening:
            return "eveningMode";
        case PanelModel::Period::night:
            return "nightMode";
        case PanelModel::Period::day:
            break;
    }
    return "dayMode";
}

// The engine's starting values, for fields it does not publish yet.
QVariantMap startingValues() {
    return {{"mode", "paper"},         {"grayscale", true},
            {"grayLevel", 1.0},        {"colorLevel", 0.55},
            {"warmth", 0.25},          {"ink", 0.25},
            {"cotton", 0.5},           {"noDither", false},
            {"autoSchedule", false},   {"dayHour", 7},
            {"eveningHour", 18},       {"nightHour", 22},
            {"dayMode", "paper"},      {"eveningMode", "amber"},
            {"nightMode", "ember"},    {"ditherSupported", true},
            {"filtersAvailable", true}};
}

}  // namespace

EngineModel::EngineModel(Engine& engine, QObject* parent)
    : PanelModel(parent), engine_(engine), local_(startingValues()), lastShown_(false) {
    const QMetaObject* meta = engine_.metaObject();
    const QMetaMethod relay = metaObject()->method(metaObject()->indexOfSignal("changed()"));
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.hasNotifySignal()) connect(&engine_, property.notifySignal(), this, relay);
    }
    connect(&engine_, &Engine::pausedAppChanged, this, &PanelModel::changed);
    connect(this, &PanelModel::changed, this, &EngineModel::notePaperShown);
    lastShown_ = paperShown();
}

void EngineModel::notePaperShown() {
    const bool shown = paperShown();
    if (shown == lastShown_) return;
    lastShown_ = shown;
    emit paperShownChanged();
}

QVariant EngineModel::read(const char* name) const {
    const int index = engine_.metaObject()->indexOfProperty(name);
    if (index >= 0) return engine_.metaObject()->property(index).read(&engine_);
    return local_.value(name);
}

void EngineModel::write(const char* name, const QVariant& value) {
    const int index = engine_.metaObject()->indexOfProperty(name);
    if (index >= 0 && engine_.metaObject()->property(index).isWritable()) {
        engine_.metaObject()->property(index).write(&engine_, value);
        return;
    }
    local_[name] = value;
    emit changed();
}

Mode EngineModel::readMode(const char* name) const {
    const QVariant v = read(name);
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        int raw = 0;
        std::memcpy(&raw, v.constData(), std::min<std::size_t>(sizeof raw, v.metaType().sizeOf()));
        if (raw >= 0 && raw < int(Modes::all.size())) return Modes::all[std::size_t(raw)];
    }
    return Modes::fromRaw(v.toString().toStdString()).value_or(Mode::paper);
}

void EngineModel::writeMode(const char* name, Mode mode) {
    const int index = engine_.metaObject()->indexOfProperty(name);
    if (index >= 0) {
        const QMetaType type = engine_.metaObject()->property(index).metaType();
        if (type.flags() & QMetaType::IsEnumeration) {
            const int raw = int(mode);
            QVariant v(type, nullptr);
            std::memcpy(v.data(), &raw, std::min<std::size_t>(sizeof raw, type.sizeOf()));
            write(name, v);
            return;
        }
    }
    write(name, QString(Modes::raw(mode)));
}

bool EngineModel::enabled() const {
    return engine_.enabled();
}
void EngineModel::setEnabled(bool on) {
    engine_.setEnabled(on);
}
bool EngineModel::paperShown() const {
    return engine_.enabled() && !engine_.pausedApp();
}
std::optional<QString> EngineModel::pauseNote() const {
    if (const auto& name = engine_.pausedApp()) return QStringLiteral("Paused for ") + *name;
    return std::nullopt;
}
QStringList EngineModel::conflicts() const {
    return read("conflicts").toStringList();
}
bool EngineModel::filtersAvailable() const {
    return read("filtersAvailable").toBool();
}
bool EngineModel::ditherSupported() const {
    return read("ditherSupported").toBool();
}
Mode EngineModel::mode() const {
    return readMode("mode");
}
void EngineModel::setMode(Mode mode) {
    writeMode("mode", mode);
}
double EngineModel::ink() const {
    return read("ink").toDouble();
}
void EngineModel::setInk(double v) {
    write("ink", v);
}
double EngineModel::cotton() const {
    return read("cotton").toDouble();
}
void EngineModel::setCotton(double v) {
    write("cotton", v);
}
double EngineModel::warmth() const {
    return read("warmth").toDouble();
}
void EngineModel::setWarmth(double v) {
    write("warmth", v);
}
bool EngineModel::grayscale() const {
    return read("grayscale").toBool();
}
void EngineModel::setGrayscale(bool v) {
    write("grayscale", v);
}
double EngineModel::grayLevel() const {
    return read("grayLevel").toDouble();
}
void EngineModel::setGrayLevel(double v) {
    write("grayLevel", v);
}
double EngineModel::colorLevel() const {
    return read("colorLevel").toDouble();
}
void EngineModel::setColorLevel(double v) {
    write("colorLevel", v);
}
bool EngineModel::noDither() const {
    return read("noDither").toBool();
}
void EngineModel::setNoDither(bool v) {
    write("noDither", v);
}
bool EngineModel::autoSchedule() const {
    return read("autoSchedule").toBool();
}
void EngineModel::setAutoSchedule(bool v) {
    write("autoSchedule", v);
}
int EngineModel::hour(Period period) const {
    return read(hourName(period)).toInt();
}
void EngineModel::setHour(Period period, int h) {
    write(hourName(period), h);
}
Mode EngineModel::periodMode(Period period) const {
    return readMode(modeName(period));
}
void EngineModel::setPeriodMode(Period period, Mode mode) {
    writeMode(modeName(period), mode);
}
QMap<QString, QString> EngineModel::pauseApps() const {
    const QVariant v = read("pauseApps");
    if (v.canConvert<QMap<QString, QString>>()) return v.value<QMap<QString, QString>>();
    QMap<QString, QString> apps;
    const QVariantMap map = v.toMap();
    for (auto it = map.begin(); it != map.end(); ++it) apps.insert(it.key(), it.value().toString());
    return apps;
}
bool EngineModel::addPauseApps(const QStringList& bundlePaths) {
    bool ok = true;
    if (QMetaObject::invokeMethod(&engine_, "addPauseApps", Q_RETURN_ARG(bool, ok),
                                  Q_ARG(QStringList, bundlePaths)))
        return ok;
    return true;
}
void EngineModel::removePauseApp(const QString& bundleIdentifier) {
    QMetaObject::invokeMethod(&engine_, "removePauseApp", Q_ARG(QString, bundleIdentifier));
}
