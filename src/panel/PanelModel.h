#pragma once
// What the panel reads and writes of the engine, as one interface: the engine's adapter
// (EngineModel) satisfies it, and tests give a fake. Every setter is the engine's own (it applies
// and saves itself); changed() is emitted after any published value moved, and
// paperShownChanged() when the paper look came or went.
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "engine/Mode.h"

class PanelModel : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool enabled() const = 0;
    virtual void setEnabled(bool) = 0;
    // enabled and no paused application.
    virtual bool paperShown() const = 0;
    // The engine's note: "Paused for " and the application's name while the paper screen is on
    // and paused; none otherwise.
    virtual std::optional<QString> pauseNote() const = 0;
    virtual QStringList conflicts() const = 0;
    virtual bool filtersAvailable() const = 0;
    virtual bool ditherSupported() const = 0;

    virtual Mode mode() const = 0;
    virtual void setMode(Mode) = 0;
    virtual double ink() const = 0;
    virtual void setInk(double) = 0;
    virtual double cotton() const = 0;
    virtual void setCotton(double) = 0;
    virtual double warmth() const = 0;
    virtual void setWarmth(double) = 0;
    virtual bool grayscale() const = 0;
    virtual void setGrayscale(bool) = 0;
    virtual double grayLevel() const = 0;
    virtual void setGrayLevel(double) = 0;
    virtual double colorLevel() const = 0;
    virtual void setColorLevel(double) = 0;
    virtual bool noDither() const = 0;
    virtual void setNoDither(bool) = 0;

    virtual bool autoSchedule() const = 0;
    virtual void setAutoSchedule(bool) = 0;
    enum class Period { day, evening, night };
    virtual int hour(Period) const = 0;
    virtual void setHour(Period, int) = 0;
    virtual Mode periodMode(Period) const = 0;
    virtual void setPeriodMode(Period, Mode) = 0;

    // Bundle identifier -> display name.
    virtual QMap<QString, QString> pauseApps() const = 0;
    // Adds every chosen bundle that has an identifier; false when at least one had none.
    virtual bool addPauseApps(const QStringList& bundlePaths) = 0;
    virtual void removePauseApp(const QString& bundleIdentifier) = 0;

signals:
    void changed();
    void paperShownChanged();
};
