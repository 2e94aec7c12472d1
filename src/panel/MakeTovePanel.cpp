/*
 * Assembles the panel from an engine adapter, the system services and an update model, and ties
 * the lifetime of what it creates to the panel.
 */
#include "panel/MakeTovePanel.h"

#include "engine/Engine.h"
#include "panel/EngineModel.h"
#include "panel/PanelServices.h"

TovePanel* makeTovePanel(Engine& engine, UpdatesModel& updates, std::function<void()> terminateApp,
                         QWidget* parent) {
    // Has no parent yet, because the panel that will own it needs the model for its own
    // construction.
    auto* model = new EngineModel(engine);
    PanelServices services = systemServices();
    // An empty function keeps the quit service that systemServices supplied.
    if (terminateApp) services.terminateApp = std::move(terminateApp);
    auto* panel = new TovePanel(*model, updates, std::move(services), parent);
    model->setParent(panel);  // deleted with the panel, after its widgets
    return panel;
}

TovePanel* makeTovePanel(Engine& engine, std::function<void()> terminateApp, QWidget* parent) {
    // Handed to the panel below, which meets the rule that the update model outlives it.
    auto* none = new UpdatesModel;
    TovePanel* panel = makeTovePanel(engine, *none, std::move(terminateApp), parent);
    none->setParent(panel);
    return panel;
}
