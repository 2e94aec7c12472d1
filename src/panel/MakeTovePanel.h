#pragma once
// The panel as the application shows it: TovePanel over the engine's adapter and the system's
// services. The one place that ties the panel to the engine.
#include <QWidget>
#include <functional>

#include "kit/UpdatesModel.h"
#include "panel/TovePanel.h"

class Engine;

// The application's panel: over `engine` (the model lives as long as the panel), showing
// `updates` (which must outlive the panel), with the system's services and `terminateApp` as the
// quit path.
TovePanel* makeTovePanel(Engine& engine, UpdatesModel& updates, std::function<void()> terminateApp,
                         QWidget* parent = nullptr);
// The same with an update model that offers nothing.
TovePanel* makeTovePanel(Engine& engine, std::function<void()> terminateApp,
                         QWidget* parent = nullptr);
