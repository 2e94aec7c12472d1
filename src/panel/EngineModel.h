#pragma once
// The panel's model over the shared engine. Every published field is read and written through
// the engine's properties (getter, setter, ...Changed signal), so each write runs the engine's
// own reaction. A field the engine does not publish is kept here with the engine's documented
// starting value, so the panel still works against an engine that is still growing.
#include <QVariantMap>

#include "panel/PanelModel.h"

class Engine;

class EngineModel : public PanelModel {
    Q_OBJECT

public:
    explicit EngineModel(Engine& engine, QObject* parent = nullptr);

    bool enabled() const override;
    void setEnabled(bool) override;
    bool paperShown() const override;
    std::optional<QString> pauseNote() const override;
    QStringList conflicts() const override;
    bool filtersAvailable() const override;
    bool ditherSupported() const override;
    Mode mode() const override;
    void setMode(Mode) override;
    double ink() const override;
    void setInk(double) override;
    double cotton() const override;
    void setCotton(double) override;
    double warmth() const override;
    void setWarmth(double) override;
    bool grayscale() const override;
    void setGrayscale(bool) override;
    double grayLevel() const override;
    void setGrayLevel(double) override;
    double colorLevel() const override;
    void setColorLevel(double) override;
    bool noDither() const override;
    void setNoDither(bool) override;
    bool autoSchedule() const override;
    void setAutoSchedule(bool) override;
    int hour(Period) const override;
    void setHour(Period, int) override;
    Mode periodMode(Period) const override;
    void setPeriodMode(Period, Mode) override;
    QMap<QString, QString> pauseApps() const override;
    bool addPauseApps(const QStringList& bundlePaths) override;
    void removePauseApp(const QString& bundleIdentifier) override;

private:
    QVariant read(const char* name) const;
    void write(const char* name, const QVariant& value);
    Mode readMode(const char* name) const;
    void writeMode(const char* name, Mode mode);
    void notePaperShown();

    Engine& engine_;
    QVariantMap local_;
    bool lastShown_;
};
