// The engine's further features through the engine itself: the switches set directly (nothing
// in the application sets them), command URLs handed to commands(), the diagnostics report,
// and the live paths (mirroring, power changes) as the running application meets them.
#include <QCoreApplication>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "engine/BacklightHold.h"
#include "engine/BrightnessKeys.h"
#include "engine/Commands.h"
#include "engine/EngineReport.h"
#include "engine/Hold.h"
#include "engine/Keys.h"
#include "engine/Monitors.h"
#include "engine/PaperLocking.h"
#include "engine/PauseWatch.h"
#include "engine/Power.h"
#include "engine/RefreshRate.h"
#include "engine/RoomMatch.h"
#include "platform/Forms.h"
#include "platform/PowerSources.h"
#include "platform/qt/Clock.h"
#include "system/Recovery.h"

namespace {

using enginetest::EngineFixture;
using host::Json;

// Each test builds its own engine over the simulated Mac, changes the machine through host::set or
// the engine through its setters, and then runs the affected part by hand: watchTick, rampTick,
// fireDelayedSteps, fireSleepGuard, sample. No test waits for a real timer. Outcomes are read from
// three places that can disagree on purpose: the engine's properties, the simulated display, and
// the log of system calls.
class EngineFeaturesTest : public EngineFixture {
protected:
    // A started engine with the built-in display's backlight at `backlight`.
    std::unique_ptr<Engine> started(double backlight = 0.8) {
        // The level goes in before the engine is built, because start takes its brightness from
        // this display. With 0.3 here the engine begins at brightness 0.3, which several tests
        // rely on.
        host::set("displays[0].backlight", backlight);
        auto engine = makeEngine();
        engine->start();
        return engine;
    }
    // Reads the simulated display, not the engine, so it shows what really reached the panel.
    // Under the hold the two differ: the panel stays at 1.0 while the engine's brightness may be
    // 0.6.
    static double backlight() { return number("displays[0].backlight"); }
    static int backlightWrites() { return host::calls::count("DisplayServicesSetBrightness"); }
};

TEST_F(EngineFeaturesTest, StartMirrorsTheMainBacklightAndWritesNoBacklight) {
    auto engine = started(0.7);
    EXPECT_NEAR(engine->brightness(), 0.7, 1e-6);
    EXPECT_EQ(backlightWrites(), 0) << "a mirrored level is not pushed back";
    EXPECT_FALSE(engine->hold().active());
    EXPECT_FALSE(engine->hold().watchRunning());
    EXPECT_EQ(engine->backlightStatus(), "");
    // With the hold off and nothing saved, a monitor pass (a wake, a display change) writes
    // nothing.
    const plist::Dict saved = prefs().dictionaryRepresentation();
    // Called directly in place of a real wake or display change. The whole preference dictionary
    // is compared, so a stray key would show up as well as a changed value.
    engine->monitors().lock();
    EXPECT_EQ(prefs().dictionaryRepresentation(), saved);
    // Any other brightness write is pushed, never below the backlight's floor.
    engine->setBrightness(0.1);
    // 0.1 was asked for and 0.25 arrives: the floor limits what is written to the panel, not the
    // engine's own brightness, as the next test shows.
    EXPECT_DOUBLE_EQ(backlight(), 0.25);
    engine->stop();
}

TEST_F(EngineFeaturesTest, TheHoldAdoptsTheBacklightHoldsItAtFullAndGivesItBackSafely) {
    auto engine = started(0.6);
    // The light seen by the user should stay the same when the hold begins. Before, the panel is
    // at 0.6 with nothing dimmed in software; after, the panel is at 1.0 and the brightness of 0.6
    // is applied in software.
    engine->setFlickerSafe(true);
    EXPECT_TRUE(engine->hold().active());
    EXPECT_NEAR(engine->brightness(), 0.6, 1e-6) << "the backlight's dimming became software's";
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    EXPECT_TRUE(engine->hold().watchRunning());
    EXPECT_EQ(engine->backlightStatus(), "Built-in panel locked at 100%");
    EXPECT_EQ(engine->ddcLocked(), 0);
    EXPECT_FALSE(prefs().object(Recovery::ddcSavedKey)) << "no monitor, nothing saved";

    // Switching back hands the software level to the backlight, through the safety floor.
    engine->setBrightness(0.1);
    EXPECT_DOUBLE_EQ(backlight(), 1.0) << "no push while the hold is active";
    // The hand-back writes the larger of the brightness and the floor: 0.1 against 0.25 gives 0.25
    // on the panel. The brightness property keeps 0.1, so the two values stay apart after the hold
    // ends.
    engine->setFlickerSafe(false);
    EXPECT_DOUBLE_EQ(backlight(), 0.25);
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.1);
    EXPECT_FALSE(engine->hold().watchRunning());
    EXPECT_EQ(engine->backlightStatus(), "");
    engine->stop();
}

// The hot key's floor under the hold: the backlight reads the pinned full level, so the
// brightness (software dimming now) rises to the floor, not to the pin, and the pin stays.
TEST_F(EngineFeaturesTest, TheHotKeysFloorUnderTheHoldIsTheFloorNotThePinnedLevel) {
    // 0.3 lies below the hot key's floor of 0.5, so the switch-off has something to raise.
    auto engine = started(0.3);
    engine->setFlickerSafe(true);
    ASSERT_TRUE(engine->hold().active());
    ASSERT_DOUBLE_EQ(backlight(), 1.0);
    ASSERT_NEAR(engine->brightness(), 0.3, 1e-6);
    // Makes the starting state certain, so that the toggle below is a switch-off. Only that
    // direction raises the brightness.
    engine->setEnabled(true);
    engine->toggle();
    EXPECT_FALSE(engine->enabled());
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.5);
    EXPECT_DOUBLE_EQ(backlight(), 1.0) << "the hold's pin was touched";
    engine->stop();
}

TEST_F(EngineFeaturesTest, TheWatchFoldsADropIntoSoftwareDimmingAndPinsTheBacklight) {
    auto engine = started(1.0);
    engine->setBrightness(0.6);
    engine->setFlickerSafe(true);
    // Drops during the settle after a reset are not folded.
    engine->hold().resetWatch();
    // Moves the simulated clock past the settle that resetWatch began. Without this the tick below
    // would still fall inside it.
    platform::qt::Clock::advance(BacklightHold::settleTime + 1);
    // This tick finds the panel at full and confirms that it holds. The drop is made only
    // afterwards, so the test covers a display already known to stay at 100%.
    engine->hold().watchTick();
    EXPECT_TRUE(engine->hold().watchState().heldConfirmed);

    // The remaining share of the backlight is multiplied into the brightness: 0.6 times 0.8 gives
    // 0.48. The panel then goes back to 1.0, so the picture stays as dark as the drop had made it,
    // but through software.
    host::set("displays[0].backlight", 0.8);
    engine->hold().watchTick();
    EXPECT_NEAR(engine->brightness(), 0.48, 1e-6);
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    engine->stop();
}

TEST_F(EngineFeaturesTest, TheRampRisesInTwelveStepsAndALockStopsIt) {
    auto engine = started(1.0);
    engine->setFlickerSafe(true);
    // Set after the hold has pinned the panel at 1.0, so the ramp has a distance to cover.
    host::set("displays[0].backlight", 0.4);
    engine->hold().rampUp();
    ASSERT_TRUE(engine->hold().ramping());
    // While the ramp runs, the release time lies in the future and keeps the watch waiting.
    // Otherwise the levels in between could be taken for drops and folded into the brightness.
    EXPECT_GT(engine->hold().releaseUntil(), platform::qt::Clock::now());
    for (int i = 0; i < 6; ++i) engine->hold().rampTick();
    // The way from 0.4 to 1.0 is split into twelve equal steps of 0.05, so six of them reach 0.4 +
    // 0.3 = 0.7.
    EXPECT_NEAR(backlight(), 0.7, 1e-6);
    for (int i = 0; i < 6; ++i) engine->hold().rampTick();
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    EXPECT_FALSE(engine->hold().ramping());
    // A finished ramp clears the release time to the default time point, so the watch may act
    // again at once. The interrupted ramp below leaves it set.
    EXPECT_EQ(engine->hold().releaseUntil(), Engine::TimePoint{});

    host::set("displays[0].backlight", 0.4);
    engine->hold().rampUp();
    const auto release = engine->hold().releaseUntil();
    engine->hold().rampTick();
    engine->setScreenLocked(true);
    // Read after the lock, so that the comparison below covers only the next tick. That tick must
    // notice the lock, end the ramp and write nothing.
    const double reached = backlight();
    engine->hold().rampTick();
    EXPECT_FALSE(engine->hold().ramping());
    EXPECT_DOUBLE_EQ(backlight(), reached);
    EXPECT_EQ(engine->hold().releaseUntil(), release) << "the watch still waits";
    engine->stop();
}

TEST_F(EngineFeaturesTest, LockedClampsLowerTheBacklightToTheLockLevel) {
    auto engine = started(1.0);
    engine->setBrightness(0.6);
    engine->setFlickerSafe(true);
    engine->setScreenLocked(true);
    engine->hold().scheduleLockedClamps();
    // A lower bound and not an exact count, so steps that the lock itself may have queued do not
    // matter here.
    EXPECT_GE(engine->hold().delayedStepsPending(), 9);
    engine->hold().fireDelayedSteps();
    // The lock level is the engine's brightness, limited by the backlight's floor. Here 0.6 is
    // above 0.25 and is used as it is.
    EXPECT_NEAR(backlight(), 0.6, 1e-6);

    // Below the floor the clamp stops at the floor.
    engine->setBrightness(0.1);
    // Puts the panel back to full so that the second round starts from the top: brightness 0.1 is
    // under the floor, and the clamps end at 0.25.
    host::set("displays[0].backlight", 1.0);
    engine->hold().scheduleLockedClamps();
    engine->hold().fireDelayedSteps();
    EXPECT_DOUBLE_EQ(backlight(), 0.25);
    engine->stop();
}

TEST_F(EngineFeaturesTest, TheSleepGuardKeepsTheHoldOffUntilTheMainDisplayWakes) {
    auto engine = started(1.0);
    engine->setFlickerSafe(true);
    host::set("screensAsleep", true);
    // The simulated machine and the engine are told separately: the flag above changes only what
    // the machine reports, and this call starts the engine's guard.
    engine->screensAsleep();
    host::set("displays[0].backlight", 0.4);
    engine->hold().pin();
    EXPECT_DOUBLE_EQ(backlight(), 0.4) << "nothing is held while the displays sleep";
    host::set("screensAsleep", false);
    // The screens are lit again before the guard's timer is run by hand. The same pin() call that
    // did nothing above then takes the panel from 0.4 to 1.0.
    engine->fireSleepGuard();
    engine->hold().pin();
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    engine->stop();
}

TEST_F(EngineFeaturesTest, GivingUpRaisesTheBrightnessHandsItToTheBacklightOnce) {
    auto engine = started(1.0);
    engine->setBrightness(0.3);
    engine->setFlickerSafe(true);
    // Giving up ends the hold though the user's switch stays on. The brightness of 0.3 is first
    // raised to 0.5 and then written to the panel, which carries the dimming from here on.
    engine->hold().wontHoldDetected();
    EXPECT_TRUE(engine->backlightWontHold());
    EXPECT_FALSE(engine->hold().active());
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.5);
    EXPECT_DOUBLE_EQ(backlight(), 0.5);
    EXPECT_EQ(engine->backlightStatus(),
              "Paused: this display won't stay at 100%, so the backlight dims as usual");

    // Back under 0.5, so that a second give-up would be visible: if it ran again, the brightness
    // would jump to 0.5 once more.
    engine->setBrightness(0.3);
    engine->hold().wontHoldDetected();
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.3) << "a second give-up does nothing";
    // The switch is still on after the give-up, so it has to go off first. Setting it to true
    // straight away would be no change and would clear nothing.
    engine->setFlickerSafe(false);
    engine->setFlickerSafe(true);
    EXPECT_FALSE(engine->backlightWontHold()) << "turning the mode on again clears it";
    engine->stop();
}

// The status the features compute is the engine's read-only property, and each feature moves it
// with that property's own signal.
TEST_F(EngineFeaturesTest, TheFeaturesStatusIsPublishedReadOnlyWithItsOwnSignal) {
    auto engine = started(1.0);
    const QMetaObject& meta = Engine::staticMetaObject;
    // One row pairs a property's name with an action that changes it. The loop runs the action
    // twice, so it must lead to the same state both times: the first run has to signal and the
    // second must not.
    struct Status {
        const char* property;
        std::function<void()> move;
    };
    // The rows share one engine and run in this order, so a later row starts from the state the
    // earlier ones left.
    const std::vector<Status> statuses = {
        {"backlightStatus", [&] { engine->setFlickerSafe(true); }},
        {"onBattery",
         [&] {
             host::set("power.source", "Battery Power");
             engine->power().sourceChanged();
         }},
        {"backlightWontHold",
         [&] {
             // The row before has put the machine on battery, where the hold pauses. Allowing it
             // there makes it active again, so that there is a hold to give up.
             engine->setFlickerOnBattery(true);
             engine->hold().wontHoldDetected();
         }},
        {"keysHandled", [&] { engine->keys().setHandled(true); }},
        {"pausedApp", [&] { engine->pausing().setPausedApp(QString("com.example.Game")); }},
    };
    for (const Status& status : statuses) {
        // An unknown name gives index -1, and the property for that index is invalid. The check
        // below therefore catches a renamed or misspelled property before it is read.
        const QMetaProperty property = meta.property(meta.indexOfProperty(status.property));
        ASSERT_TRUE(property.isValid()) << status.property;
        EXPECT_FALSE(property.isWritable()) << status.property;
        const QVariant before = property.read(engine.get());
        // Listens to this property's own notify signal, so signals of other properties changed by
        // the same action are not counted.
        QSignalSpy spy(engine.get(), property.notifySignal());
        status.move();
        EXPECT_NE(property.read(engine.get()), before) << status.property;
        EXPECT_GE(spy.count(), 1) << status.property;
        const int seen = spy.count();
        status.move();
        EXPECT_EQ(spy.count(), seen) << status.property << ": no signal when it stays";
    }
    for (const char* name : {"conflicts", "ddcLocked"})
        EXPECT_FALSE(meta.property(meta.indexOfProperty(name)).isWritable()) << name;
    engine->stop();
}

TEST_F(EngineFeaturesTest, APowerChangeAppliesAtOnceSavesAndAsksPmsetOnlyOnBattery) {
    auto engine = started();
    // The power source is already known after start, as a definite false and not an empty value.
    // Learning it on mains power ran no tool.
    ASSERT_EQ(engine->onBattery(), std::optional(false));
    EXPECT_EQ(host::get("pmset.runs"), Json(0));
    // Uses up an announcement left over from start. Otherwise the pending one expected below would
    // not prove that the power change asked for it.
    engine->fireAnnouncement();

    host::set("power.source", "Battery Power");
    engine->power().sourceChanged();
    EXPECT_EQ(engine->onBattery(), std::optional(true));
    EXPECT_EQ(host::get("pmset.runs"), Json(1));
    EXPECT_DOUBLE_EQ(engine->power().dim(), 0.9);
    EXPECT_FALSE(engine->fading()) << "no colour fade";
    EXPECT_TRUE(engine->announcementPending()) << "saved and announced";
    EXPECT_EQ(engine->hold().delayedStepsPending(), 0) << "no hold, no delayed holds";

    engine->fireAnnouncement();
    engine->power().sourceChanged();
    EXPECT_EQ(host::get("pmset.runs"), Json(1)) << "an unchanged state runs no tool";
    EXPECT_FALSE(engine->announcementPending());

    // The machine's battery setting changes together with the source, but on mains power it is not
    // asked for: the run count stays at 1 and the dim factor returns to 1.0.
    host::set("power.batteryLessbright", 0);
    host::set("power.source", "AC Power");
    engine->power().sourceChanged();
    EXPECT_EQ(host::get("pmset.runs"), Json(1));
    EXPECT_DOUBLE_EQ(engine->power().dim(), 1.0);
    engine->stop();
}

TEST_F(EngineFeaturesTest, ANotificationReachesTheEngineOnTheMainThreadWhileItLives) {
    auto engine = started();
    host::set("power.source", "Battery Power");
    // The notice only queues work for the main thread, so the engine still shows the old state
    // until the event loop has run.
    platform::power::deliverChange();
    EXPECT_EQ(engine->onBattery(), std::optional(false)) << "it hops to the main thread first";
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->onBattery(), std::optional(true));

    engine->stop();
    host::set("power.source", "AC Power");
    platform::power::deliverChange();
    QCoreApplication::processEvents();
    EXPECT_EQ(engine->onBattery(), std::optional(true)) << "a stopped engine ignores it";
    engine.reset();
    // Nothing is checked after this: the test passes if a notice delivered after the engine's
    // destruction does not reach it.
    platform::power::deliverChange();
    QCoreApplication::processEvents();
}

TEST_F(EngineFeaturesTest, OnBatteryTheHoldPausesUnlessWantedThereAndHoldsAgainWhenItStays) {
    auto engine = started(1.0);
    engine->setFlickerSafe(true);
    host::set("power.source", "Battery Power");
    engine->power().sourceChanged();
    EXPECT_FALSE(engine->hold().active());
    EXPECT_EQ(engine->backlightStatus(), "Paused on battery: the backlight dims to save power");
    EXPECT_FALSE(engine->hold().watchRunning());

    // The hold returns as soon as the option changes, without waiting for another power notice.
    engine->setFlickerOnBattery(true);
    EXPECT_TRUE(engine->hold().active());
    host::set("power.source", "AC Power");
    engine->power().sourceChanged();
    EXPECT_TRUE(engine->hold().active());
    // A power change with the hold active queues eight repeated holds. The earlier power test,
    // with the hold off, expects none.
    EXPECT_EQ(engine->hold().delayedStepsPending(), 8);
    // Stands for a backlight that moves after the change of power. The first pin has already
    // happened, so only the delayed steps can bring it back to 1.0.
    host::set("displays[0].backlight", 0.5);
    engine->hold().fireDelayedSteps();
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    engine->stop();
}

TEST_F(EngineFeaturesTest, RoomLightFollowsOnlyWithTheHoldAndKeepsTheRatio) {
    auto engine = started(1.0);
    ASSERT_TRUE(engine->roomSensor());
    engine->setMatchRoom(true);
    EXPECT_FALSE(engine->room().following()) << "not without the hold";
    engine->setBrightness(0.5);
    engine->setFlickerSafe(true);
    EXPECT_TRUE(engine->room().following());

    // The first sample compares the user's brightness with what the room asks for. At 60 lux that
    // is 0.5, and the brightness is 0.5 too, so the ratio is 1.0.
    host::set("ambientLight.lux", 60);
    engine->room().sample();
    ASSERT_TRUE(engine->room().ratio());
    EXPECT_NEAR(*engine->room().ratio(), 1.0, 1e-9) << "0.5 at 60 lux";
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.5) << "the first sample only takes the ratio";

    host::set("ambientLight.lux", 3000);
    // The brighter room moves the brightness, and the ratio must survive that write. If the engine
    // took its own change for the user's choice, each sample would shift the preference it is
    // meant to keep.
    engine->room().sample();
    EXPECT_GT(engine->brightness(), 0.55);
    EXPECT_NEAR(*engine->room().ratio(), 1.0, 1e-9) << "a room-driven change keeps the ratio";
    EXPECT_EQ(engine->room().lux(), std::optional(3000.0));

    engine->setMatchRoom(false);
    EXPECT_FALSE(engine->room().following());
    EXPECT_FALSE(engine->room().ratio());
    engine->stop();
}

TEST_F(EngineFeaturesTest, SteadyRefreshPinsAFastPanelAndPutsItBack) {
    // Both modes have the same size and differ only in their refresh rate, so the choice rests on
    // the rate alone. currentMode is an index into this list: 0 is the 120 Hz mode, 1 the 60 Hz
    // one.
    host::set("displays[0].modes", Json::parse(R"([
        {"width": 1512, "height": 982, "pixelWidth": 3024, "pixelHeight": 1964, "refresh": 120,
         "usable": true},
        {"width": 1512, "height": 982, "pixelWidth": 3024, "pixelHeight": 1964, "refresh": 60,
         "usable": true}])"));
    host::set("displays[0].currentMode", 0);
    auto engine = started();
    engine->setSteadyRefresh(true);
    EXPECT_TRUE(RefreshRate::changed());
    EXPECT_EQ(host::get("displays[0].currentMode"), Json(1));
    engine->setSteadyRefresh(false);
    EXPECT_FALSE(RefreshRate::changed());
    // Putting the rate back goes through the system's restore call, once, and not through a second
    // mode switch.
    EXPECT_EQ(host::calls::count("CGRestorePermanentDisplayConfiguration"), 1);

    engine->setSteadyRefresh(true);
    // Pinned again so that stop has something to undo. The changed state is asked for without an
    // engine, so one left behind would outlast this one.
    engine->stop();
    EXPECT_FALSE(RefreshRate::changed()) << "stop puts it back";
}

TEST_F(EngineFeaturesTest, UniformityCorrectionGoesOffWithTheSwitchAndBackWithout) {
    auto engine = started();
    // The switch is a negative: true turns the panel's uniformity property off. The same holds for
    // noDither, while the command URLs name both the positive way round.
    engine->setNoUniformity(true);
    EXPECT_FALSE(flag("framebuffers[0].properties.uniformity2D"));
    engine->setNoUniformity(false);
    EXPECT_TRUE(flag("framebuffers[0].properties.uniformity2D"));
    engine->stop();
}

TEST_F(EngineFeaturesTest, BrightnessKeysActOnlyWhileWantedHeldAndUnlocked) {
    auto engine = started(1.0);
    engine->setBrightness(0.5);
    engine->keys().setHandled(true);
    // The keys are wanted but there is no hold, so a step must leave the brightness to the system.
    engine->keys().step(1.0 / 16);
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.5) << "no step without the hold";

    engine->setFlickerSafe(true);
    EXPECT_TRUE(BrightnessKeys::active());
    // Empties the call log so that the indicator calls counted below come from the one step that
    // follows.
    host::calls::clear();
    engine->keys().step(1.0 / 16);
    // One step is a sixteenth: 0.5 + 0.0625 = 0.5625. Only the software brightness moves, and the
    // panel stays pinned at 1.0.
    EXPECT_DOUBLE_EQ(engine->brightness(), 0.5625);
    EXPECT_DOUBLE_EQ(backlight(), 1.0);
    std::vector<host::calls::Call> shows;
    for (const auto& call : host::calls::all())
        if (call.name == platform::forms::kOSDShowImage) shows.push_back(call);
    // Stops the test here if there is no call, since front() on an empty vector is undefined.
    ASSERT_EQ(shows.size(), 1u) << "the system's indicator shows the level";
    EXPECT_EQ(shows.front().args[4], Json(36));

    engine->setScreenLocked(true);
    // The conditions are looked at again by this call, so the test makes it after each change of
    // the lock.
    engine->keys().update();
    EXPECT_FALSE(BrightnessKeys::active());
    engine->setScreenLocked(false);
    engine->keys().update();
    EXPECT_TRUE(BrightnessKeys::active());
    engine->stop();
    EXPECT_FALSE(BrightnessKeys::active());
}

TEST_F(EngineFeaturesTest, ASetCommandWalksItsItemsWithClampsAndFirstItemKeys) {
    auto engine = started();
    // One command covers the reading rules: the first enabled wins, but the later tint stays;
    // ink=2 is cut to 0.8 and night=30 to 23; day=7.9 loses its fraction; cotton=abc is no number
    // and leaves 0.5; dither=0 turns noDither on.
    engine->commands().handle(
        "mirl://set?enabled=0&enabled=1&ink=2&tint=0.2&tint=0.7&day=7.9&night=30"
        "&dither=0&cotton=abc&mode=Amber&gray=0",
        false);
    EXPECT_FALSE(engine->enabled()) << "only the first enabled item is read";
    EXPECT_DOUBLE_EQ(engine->ink(), 0.8);
    EXPECT_DOUBLE_EQ(engine->warmth(), 0.7);
    EXPECT_EQ(engine->dayHour(), 7);
    EXPECT_EQ(engine->nightHour(), 23);
    EXPECT_TRUE(engine->noDither());
    EXPECT_DOUBLE_EQ(engine->cotton(), 0.5);
    EXPECT_EQ(engine->mode(), Mode::paper) << "mode names match exactly";
    EXPECT_FALSE(engine->grayscale());

    // The switches without a control, each through its reaction.
    engine->commands().handle("mirl://set?pwm=1&room=1&uniformity=0", false);
    EXPECT_TRUE(engine->hold().active());
    EXPECT_TRUE(engine->hold().watchRunning());
    EXPECT_TRUE(engine->room().following());
    EXPECT_TRUE(engine->noUniformity());

    struct Row {
        const char* name;
        const char* url;
    };
    // Four of these rows ask for an ink of 0.1, so a wrongly accepted one would show against the
    // 0.8 left by the first command. The two without items only have to change nothing.
    const Row ignored[] = {
        {"scheme in capitals", "MIRL://set?ink=0.1"},
        {"host in capitals", "mirl://Set?ink=0.1"},
        {"another host", "mirl://get?ink=0.1"},
        {"no query", "mirl://set"},
        {"empty query", "mirl://set?"},
        {"another scheme", "http://set?ink=0.1"},
    };
    for (const Row& row : ignored) {
        SCOPED_TRACE(row.name);
        engine->commands().handle(row.url, false);
        EXPECT_DOUBLE_EQ(engine->ink(), 0.8);
    }
    // The first command left the engine disabled, so this toggle is a switch-on.
    engine->commands().handle("mirl://toggle", false);
    EXPECT_TRUE(engine->enabled());
    engine->stop();
}

TEST_F(EngineFeaturesTest, UnderAPaperLockCommandsAreBentOrRefusedAndSilentStaysQuiet) {
    auto engine = started();
    int refusals = 0;
    // Counts the notices given to the user, not the refusals as such: a silent command is refused
    // just the same but does not raise the number.
    engine->paperLock().onRefused([&] { ++refusals; });
    engine->paperLock().set(PaperLock{.grayMin = 0.5});

    engine->commands().handle("mirl://toggle", false);
    EXPECT_TRUE(engine->enabled());
    EXPECT_EQ(refusals, 1);
    engine->commands().handle("mirl://toggle", true);
    EXPECT_EQ(refusals, 1) << "silent";

    // Two items break the lock, gray=0 and a level under 0.5, yet the command as a whole gives one
    // notice. The refused items are bent to what the lock allows, and the tint is applied as
    // asked.
    engine->commands().handle("mirl://set?gray=0&grayLevel=0.2&tint=0.4", false);
    EXPECT_EQ(refusals, 2);
    EXPECT_TRUE(engine->grayscale());
    EXPECT_GE(engine->grayLevel(), 0.5);
    EXPECT_DOUBLE_EQ(engine->warmth(), 0.4) << "what the lock allows still acts";
    engine->commands().handle("mirl://set?gray=0", true);
    EXPECT_EQ(refusals, 2);
    EXPECT_TRUE(engine->grayscale());
    engine->stop();
}

TEST_F(EngineFeaturesTest, ALockSetBeforeStartIsEnforcedAtStartInOrder) {
    // The four saved values each break the lock set below, so enforcing it has to write all four
    // properties.
    prefs().set("enabled", false);
    prefs().set("mode", "color");
    prefs().set("grayscale", false);
    prefs().set("grayLevel", 0.3);
    auto engine = makeEngine();
    std::vector<std::string> writes;
    QObject::connect(engine.get(), &Engine::modeChanged, [&] { writes.push_back("mode"); });
    QObject::connect(engine.get(), &Engine::grayscaleChanged,
                     [&] { writes.push_back("grayscale"); });
    QObject::connect(engine.get(), &Engine::grayLevelChanged,
                     [&] { writes.push_back("grayLevel"); });
    QObject::connect(engine.get(), &Engine::enabledChanged, [&] { writes.push_back("enabled"); });
    // The handlers are connected before the lock is set, so a write made too early would be
    // recorded. The lock is only stored until start.
    engine->paperLock().set(PaperLock{.grayMin = 0.5});
    EXPECT_TRUE(writes.empty()) << "nothing before start";

    engine->start();
    // The order is part of the rule: enabled comes last, so the paper screen is switched on with
    // its mode and gray settings already within the lock.
    EXPECT_EQ(writes, (std::vector<std::string>{"mode", "grayscale", "grayLevel", "enabled"}));
    EXPECT_EQ(engine->mode(), Mode::paper);
    EXPECT_TRUE(engine->grayscale());
    EXPECT_DOUBLE_EQ(engine->grayLevel(), 0.5);
    EXPECT_TRUE(engine->enabled());
    engine->stop();
}

TEST_F(EngineFeaturesTest, WithCompliantSettingsTheLockShowsTheFilterAgainAfterADrift) {
    auto engine = started();
    engine->paperLock().set(PaperLock{.grayMin = 0.5});
    while (engine->fading()) engine->fadeTick();
    // Cleared after the fade has ended, so that filter calls made by start or by the fade do not
    // count against enforce.
    host::calls::clear();
    engine->paperLock().enforce();
    EXPECT_EQ(host::calls::count("MADisplayFilterPrefSetCategoryEnabled"), 0) << "nothing drifted";

    // Switches the filter off on the machine only. The engine's settings still comply, so enforce
    // has to find the drift by reading the filter itself.
    host::set("filters.categories.1", false);
    engine->paperLock().enforce();  // as the upkeep tick does
    EXPECT_TRUE(flag("filters.categories.1"));

    // The same lock again runs nothing; no lock reads nothing.
    host::set("filters.categories.1", false);
    // An equal lock is not a change and does not enforce, so the filter switched off above stays
    // off.
    engine->paperLock().set(PaperLock{.grayMin = 0.5});
    EXPECT_FALSE(flag("filters.categories.1"));
    // With the lock gone, even a direct enforce leaves the drifted filter alone.
    engine->paperLock().set(std::nullopt);
    engine->paperLock().enforce();
    EXPECT_FALSE(flag("filters.categories.1"));
    engine->stop();
}

TEST_F(EngineFeaturesTest, DiagnosticsReportsTheEnginesState) {
    auto engine = started(0.8);
    // Turns the hold on so that the report has a locked panel to describe. The brightness stays at
    // the 0.80 taken over at start.
    engine->commands().handle("mirl://set?pwm=1", true);
    const std::string report = diagnosticsReport(*engine);
    EXPECT_EQ(report.back() == '\n', false);
    std::vector<std::string> lines;
    // Splits at line ends and also keeps the last line, which has none: for a report of "a",
    // newline, "b", next becomes the length 3 on the second pass, and at = 4 then ends the loop.
    for (std::size_t at = 0, next; at <= report.size(); at = next + 1) {
        next = report.find('\n', at);
        if (next == std::string::npos) next = report.size();
        lines.push_back(report.substr(at, next - at));
    }
    // Compares whole lines, so a change in a field's order, spacing or number of decimals fails
    // the test as well as a wrong value.
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(
        has("State enabled=true mode=paper tint=0.25 ink=0.25 brightness=0.80 "
            "cotton=0.50 gray=true grayLevel=1.00 colorLevel=0.55"))
        << report;
    EXPECT_TRUE(has("Brightness keys not handled (Accessibility off)")) << report;
    EXPECT_TRUE(
        has("Flicker pwmLock=true onBatteryToo=false noDither=false ditherNow=on "
            "status=Built-in panel locked at 100%"))
        << report;
    EXPECT_TRUE(has("External DDC monitors 0, locked 0")) << report;
    EXPECT_TRUE(has("Schedule auto=false day=7/paper evening=18/amber night=22/ember")) << report;
    EXPECT_TRUE(has("Guard not running")) << report;
    EXPECT_TRUE(has("Conflicts none")) << report;
    engine->stop();
}

}  // namespace
