#pragma once
// What the status item shows: its icon in an on and an off form, and its tool tip.
#include <QIcon>
#include <QString>
#include <optional>

namespace StatusIcon {

// On while the paper screen is on: enabled and not paused for an application.
bool isOn(bool enabled, const std::optional<QString>& pausedApp);

// A plain 18-point icon: a filled disc when on, a ring when off.
QIcon image(bool on);

// "Mirl Tove", or "Mirl Tove <version> is available" while an update is offered.
QString toolTip(const std::optional<QString>& availableVersion);

}  // namespace StatusIcon
