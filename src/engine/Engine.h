#pragma once
// The paper-screen engine: the one model of the application. It holds the user's settings, loads
// and saves them, starts and stops the system work (baseline, guard, overlay) and shows the look.
// Main thread only; created on first use of shared() and kept for the life of the process.
#include <QObject>
#include <QString>
#include <optional>

#include "engine/Mode.h"

class Engine : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)

public:
    static Engine& shared();

    void start();
    void stop();

    bool enabled() const { return enabled_; }
    void setEnabled(bool value);
    const std::optional<QString>& pausedApp() const { return pausedApp_; }

signals:
    void enabledChanged();
    void pausedAppChanged();

private:
    Engine();
    bool enabled_ = true;
    std::optional<QString> pausedApp_;
};
