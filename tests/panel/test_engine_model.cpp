#include <QSignalSpy>
#include <filesystem>
#include <fstream>

#include "PanelTestSupport.h"
#include "engine/Engine.h"
#include "engine/PauseWatch.h"
#include "kit/InkSlider.h"
#include "panel/EngineModel.h"
#include "panel/ModeTile.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "platform/Workspace.h"
#include "support/HostFixture.h"
#include "system/Domain.h"

using namespace paneltest;

namespace {

// The panel over a real engine (not started) on a fresh simulated Mac.
class EngineModelTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        app();
        platform::bundle::setMainIdentifierForTesting(Domain::name);
        engine = std::make_unique<Engine>(Domain::open());
        model = std::make_unique<EngineModel>(*engine, readBundle);
    }
    void TearDown() override {
        model.reset();
        engine.reset();
        HostFixture::TearDown();
    }
    QString install(const std::string& folder, const std::string& identifier) {
        namespace fs = std::filesystem;
        const fs::path bundle = platform::workspace::applicationsDirectory() / folder;
        fs::create_directories(bundle / "Contents");
        std::ofstream(bundle / "Contents" / "Info.plist")
            << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
            << (identifier.empty()
                    ? ""
                    : "<key>CFBundleIdentifier</key><string>" + identifier + "</string>")
            << "<key>CFBundleName</key><string>" << fs::path(folder).stem().string()
            << "</string></dict></plist>";
        return QString::fromStdString(bundle.string());
    }
    std::unique_ptr<Engine> engine;
    std::unique_ptr<EngineModel> model;
};

TEST_F(EngineModelTest, ControlsWriteTheEngineAndItsSignalsRedraw) {
    FakeSystem system;
    UpdatesModel updates;
    TovePanel panel(*model, updates, system.services());
    engine->setEnabled(false);
    EXPECT_FALSE(panel.tile(Mode::paper)->selected());
    panel.tile(Mode::sunset)->click();
    EXPECT_TRUE(engine->enabled());
    EXPECT_EQ(engine->mode(), Mode::sunset);
    EXPECT_DOUBLE_EQ(engine->warmth(), 0.5);  // the mode's preset, shown by the slider too
    EXPECT_DOUBLE_EQ(panel.slider("Amber")->value(), 0.5);
    panel.slider("Paper texture")->userSet(0.7);
    EXPECT_DOUBLE_EQ(engine->cotton(), 0.7);
    model->setHour(PanelModel::Period::night, 23);
    model->setPeriodMode(PanelModel::Period::evening, Mode::red);
    EXPECT_EQ(engine->nightHour(), 23);
    EXPECT_EQ(engine->eveningMode(), Mode::red);
}

TEST_F(EngineModelTest, PauseShowsInNoteAndTurnsPaperOff) {
    QSignalSpy shown(model.get(), &PanelModel::paperShownChanged);
    engine->setEnabled(true);
    shown.clear();
    engine->pausing().setPausedApp(QString("Photos"));
    EXPECT_EQ(model->pauseNote(), "Paused for Photos");
    EXPECT_FALSE(model->paperShown());
    EXPECT_EQ(shown.count(), 1);
}

TEST_F(EngineModelTest, AddsUsableBundlesAndRemovesByIdentifier) {
    const QString iris = install("Iris.app", "com.iristech.Iris");
    const QString broken = install("Broken.app", "");
    EXPECT_FALSE(model->addPauseApps({iris, broken}));
    EXPECT_EQ(engine->pauseApps(), (QMap<QString, QString>{{"com.iristech.Iris", "Iris"}}));
    EXPECT_TRUE(model->addPauseApps({iris}));
    EXPECT_EQ(engine->pauseApps().size(), 1);
    model->removePauseApp("com.iristech.Iris");
    EXPECT_TRUE(engine->pauseApps().isEmpty());
}

}  // namespace
