#include <QAbstractButton>
#include <QMessageBox>
#include <QSignalSpy>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>

#include "PanelTestSupport.h"
#include "engine/Engine.h"
#include "engine/PauseWatch.h"
#include "host/Verbs.h"
#include "kit/InkSlider.h"
#include "kit/Pill.h"
#include "kit/TextLine.h"
#include "panel/EngineModel.h"
#include "panel/ModeTile.h"
#include "panel/PaperAppExceptions.h"
#include "panel/TovePanel.h"
#include "platform/Bundle.h"
#include "platform/PlistFile.h"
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
        model = std::make_unique<EngineModel>(*engine);
    }
    void TearDown() override {
        model.reset();
        engine.reset();
        HostFixture::TearDown();
    }
    // An application bundle in /Applications; its CFBundleName is the folder's stem unless
    // `named` is false.
    QString install(const std::string& folder, const std::string& identifier,
                    const std::map<std::string, std::string>& more = {}, bool named = true) {
        namespace fs = std::filesystem;
        const fs::path bundle = platform::workspace::applicationsDirectory() / folder;
        fs::create_directories(bundle / "Contents");
        plist::Dict info;
        if (!identifier.empty()) info["CFBundleIdentifier"] = identifier;
        if (named) info["CFBundleName"] = fs::path(folder).stem().string();
        for (const auto& [key, value] : more) info[key] = value;
        platform::plistfile::update(bundle / "Contents" / "Info.plist",
                                    [&](plist::Dict& dict) { dict = info; });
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

// The hint line and the full list's note say what the engine says: the note only while the
// paper screen is on and a listed application is in front; with the paper off, a listed
// application in front still pauses (the engine tracks it) but the hint is the hot key's.
struct NoteRow {
    const char* name;
    bool enabled;
    const char* front;
    std::string hint;
    std::string note;  // empty: none
};

void PrintTo(const NoteRow& row, std::ostream* os) {
    *os << row.name;
}

class EngineModelNoteTest : public EngineModelTest,
                            public ::testing::WithParamInterface<NoteRow> {};

TEST_P(EngineModelNoteTest, HintAndListNoteFollowTheEngine) {
    const NoteRow& row = GetParam();
    engine->setPauseApps({{"com.example.Bee", "Bee"}});
    engine->setEnabled(row.enabled);
    host::verbs::activate(row.front);
    engine->pausing().update();
    ASSERT_EQ(engine->pausedApp().has_value(), std::string(row.front) == "com.example.Bee");
    FakeSystem system;
    UpdatesModel updates;
    TovePanel panel(*model, updates, system.services());
    const PanelServices services = system.services();
    PaperAppExceptions full(*model, services, false);
    EXPECT_EQ(model->pauseNote().value_or(QString()).toStdString(), row.note);
    EXPECT_EQ(model->pauseNote().has_value(), !row.note.empty());
    EXPECT_EQ(panel.hintLine()->text().toStdString(), row.hint);
    EXPECT_EQ(full.pauseNoteLine()->isVisibleTo(&full), !row.note.empty());
    EXPECT_EQ(full.pauseNoteLine()->text().toStdString(), row.note);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EngineModelNoteTest,
    ::testing::Values(
        NoteRow{"onListedInFront", true, "com.example.Bee", "Paused for Bee", "Paused for Bee"},
        NoteRow{"onOtherInFront", true, "com.example.Other", "⌃⌥⌘ esc for true color", ""},
        NoteRow{"offListedInFront", false, "com.example.Bee", "⌃⌥⌘ esc for paper", ""},
        NoteRow{"offOtherInFront", false, "com.example.Other", "⌃⌥⌘ esc for paper", ""}),
    [](const auto& info) { return std::string(info.param.name); });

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

// The panel's list adds through the engine, so its names follow the engine's one rule: the
// display name when the bundle has one, an empty one included, then the bundle name, then the
// folder's stem; an item without an identifier is skipped and the alert tells of it.
TEST_F(EngineModelTest, ChosenAppsAreListedByTheEnginesNames) {
    FakeSystem system;
    system.chosen = QStringList{
        install("Blank.app", "com.example.Blank", {{"CFBundleDisplayName", ""}}),
        install("Shown.app", "com.example.Shown", {{"CFBundleDisplayName", "Shown Name"}}),
        install("Bare Tool.app", "com.example.Bare", {}, false),
        install("Broken.app", ""),
    };
    int writes = 0;
    QObject::connect(engine.get(), &Engine::pauseAppsChanged, [&] { ++writes; });
    const PanelServices services = system.services();
    PaperAppExceptions list(*model, services, true);
    list.addButton()->click();
    EXPECT_EQ(engine->pauseApps(), (QMap<QString, QString>{{"com.example.Blank", ""},
                                                           {"com.example.Shown", "Shown Name"},
                                                           {"com.example.Bare", "Bare Tool"}}));
    EXPECT_EQ(writes, 1);
    QStringList names;
    for (QWidget* row : list.rows()) names << row->findChild<TextLine*>()->text();
    EXPECT_EQ(names, (QStringList{"", "Bare Tool", "Shown Name"}));
    EXPECT_TRUE(list.invalidSelection());
    list.alert()->reject();
    list.rows()[0]->findChild<QAbstractButton*>()->click();  // the row without a name
    EXPECT_FALSE(engine->pauseApps().contains("com.example.Blank"));
    EXPECT_EQ(writes, 2);
    model->removePauseApp("com.example.Unknown");  // not listed: nothing written
    EXPECT_EQ(writes, 2);
}

}  // namespace
