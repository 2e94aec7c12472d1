#pragma once
// The panel's model over the engine: every read and write goes to the engine's own getters and
// setters, so each write runs the engine's reaction, and every ...Changed signal of the engine
// redraws the panel. The pause list changes only through the engine's own operations, so the
// engine alone decides what a chosen bundle is listed as.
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
    void notePaperShown();

    Engine& engine_;
    bool lastShown_;
};
