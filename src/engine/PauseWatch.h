#pragma once
// Which listed application pauses the paper look now: the listed application in front steps the
// look aside, through the activation notice at once and the upkeep tick otherwise. Pausing
// decides.
#include <QMap>
#include <QString>
#include <optional>

#include "engine/Pausing.h"

class Engine;

class PauseWatch {
public:
    explicit PauseWatch(Engine& engine) : engine_(engine) {}

    // The identifier of the application that pauses the look ("pausedApp"), if any.
    const std::optional<QString>& pausedApp() const { return pausedApp_; }
    // Sets it as the pausing does; tests stand in for the front application with it.
    void setPausedApp(const std::optional<QString>& value);
    // Re-evaluates the front application against the list (not after stop).
    void update();

    static Pausing::PauseList listOf(const QMap<QString, QString>& apps);

private:
    Engine& engine_;
    std::optional<QString> pausedApp_;
};
