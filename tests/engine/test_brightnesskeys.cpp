/*
 * Checks the brightness keys from the raw event to the step handler. The decoder and the step sum
 * are tested as plain functions with tables; after that a tap is started through the host, fed
 * with posted events and stopped again. The tap answers at once whether an event passes, while the
 * step itself arrives later through the main thread's event queue. The active switch and the step
 * handler outlive a test, so the tests put them back at the end.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "engine/BrightnessKeys.h"
#include "host/Calls.h"
#include "host/State.h"
#include "platform/EventTap.h"
#include "support/HostFixture.h"

namespace {

using BrightnessKeys::Event;
using BrightnessKeys::Verdict;

// Packs an event as the decoder expects it: key code from bit 16 up, key state in bits 8 to 15,
// and the lowest bit set. Code 2 with state 0x0A gives 0x20A01.
Event key(std::int64_t code, int state, std::uint64_t flags = 0) {
    return {.type = BrightnessKeys::kSystemDefined,
            .subtype = BrightnessKeys::kAuxControlButtons,
            .data1 = (code << 16) | (state << 8) | 0x01,
            .flags = flags};
}

class BrightnessKeysTest : public mirltest::HostFixture {
protected:
    // Main-queue hops from the tap's thread, until `done` or a second has passed.
    template <typename Done>
    static void runMainUntil(Done done) {
        // Running out of time is not reported here, so the caller has to check the result it
        // waited for.
        QElapsedTimer clock;
        clock.start();
        while (!done() && clock.elapsed() < 1000) QCoreApplication::processEvents();
    }
    static platform::eventtap::Event asTapEvent(const Event& e) {
        return {e.type, e.subtype, e.data1, e.flags};
    }
};

TEST_F(BrightnessKeysTest, DecoderSwallowsBrightnessKeysOnlyAndStepsOnKeyDown) {
    const Verdict pass{};
    const Verdict swallow{.pass = false, .reenableTap = false, .step = std::nullopt};
    auto stepBy = [](double s) { return Verdict{.pass = false, .reenableTap = false, .step = s}; };
    const std::uint64_t optShift = BrightnessKeys::kOptionFlag | BrightnessKeys::kShiftFlag;
    struct Row {
        const char* name;
        Event event;
        bool active;
        Verdict verdict;
    };
    // State 0x0A is a press and 0x0B a release. The release is swallowed without a step, so one
    // stroke steps once and the system doesn't see half of it. The fine step of 1/64 needs both
    // modifiers; one alone leaves it at 1/16.
    const std::vector<Row> rows = {
        {"up", key(2, 0x0A), true, stepBy(1.0 / 16)},
        {"down", key(3, 0x0A), true, stepBy(-1.0 / 16)},
        {"fine with option and shift", key(2, 0x0A, optShift), true, stepBy(1.0 / 64)},
        {"option alone is coarse", key(3, 0x0A, BrightnessKeys::kOptionFlag), true,
         stepBy(-1.0 / 16)},
        {"key up swallowed", key(2, 0x0B), true, swallow},
        {"volume key passes", key(0, 0x0A), true, pass},
        {"inactive passes", key(2, 0x0A), false, pass},
        {"other subtype passes",
         {.type = 14, .subtype = 7, .data1 = key(2, 0x0A).data1},
         true,
         pass},
        {"other type passes", {.type = 10, .subtype = 8, .data1 = key(2, 0x0A).data1}, true, pass},
        {"disabled tap enabled again",
         {.type = BrightnessKeys::kTapDisabledByTimeout},
         true,
         {.pass = true, .reenableTap = true, .step = std::nullopt}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(BrightnessKeys::decide(r.event, r.active), r.verdict) << r.name;
}

TEST_F(BrightnessKeysTest, StepLandsOnTheSixtyFourthGridWithinTheSoftwareRange) {
    struct Row {
        double brightness, step, result;
    };
    // The sum is rounded to the nearest 1/64: 0.53 + 0.0625 = 0.5925, times 64 is 37.92, so 38/64
    // = 0.59375. The limits come after the rounding, because the floor 0.05 is not on the grid and
    // would otherwise turn into 3/64, below the range.
    for (const Row& r : std::vector<Row>{{0.5, 1.0 / 16, 0.5625},
                                         {0.5, 1.0 / 64, 0.515625},
                                         {0.05, -1.0 / 16, 0.05},
                                         {0.53, 1.0 / 16, 0.59375},
                                         {1.0, 1.0 / 16, 1.0}})
        EXPECT_DOUBLE_EQ(BrightnessKeys::stepped(r.brightness, r.step), r.result) << r.brightness;
}

TEST_F(BrightnessKeysTest, TapSwallowsActiveKeysAndStepsOnTheMainThread) {
    host::set("accessibility.trusted", false);
    EXPECT_FALSE(BrightnessKeys::start()) << "no trust, no tap";
    EXPECT_FALSE(BrightnessKeys::isRunning());
    BrightnessKeys::requestAccess();
    EXPECT_EQ(host::calls::count("AXIsProcessTrustedWithOptions"), 1);

    host::set("accessibility.trusted", true);
    std::vector<double> steps;
    BrightnessKeys::setStepHandler([&](double step) { steps.push_back(step); });
    ASSERT_TRUE(BrightnessKeys::start());
    EXPECT_TRUE(BrightnessKeys::start()) << "a running tap is kept";

    BrightnessKeys::setActive(false);
    EXPECT_TRUE(platform::eventtap::post(asTapEvent(key(2, 0x0A)))) << "inactive: the system's";
    BrightnessKeys::setActive(true);
    // post() returns whether the event goes on to the system, so false means the tap swallowed it.
    EXPECT_FALSE(platform::eventtap::post(asTapEvent(key(2, 0x0A))));
    EXPECT_TRUE(platform::eventtap::post(asTapEvent(key(0, 0x0A)))) << "volume passes";
    // The step is queued for the main thread and shows up only while events are processed. A
    // single entry then proves that the inactive press and the volume key added none.
    runMainUntil([&] { return !steps.empty(); });
    EXPECT_EQ(steps, std::vector<double>{1.0 / 16});

    platform::eventtap::disableAll();
    EXPECT_FALSE(platform::eventtap::post(asTapEvent(key(3, 0x0A))))
        << "a tap the system switched off is enabled again by its handler";

    host::set("accessibility.trusted", false);
    // Trust is looked at again on a call to start() even when a tap is running, and its loss tears
    // that tap down. The key posted afterwards passes although the switch is still active.
    EXPECT_FALSE(BrightnessKeys::start()) << "trust withdrawn: the tap goes";
    EXPECT_FALSE(BrightnessKeys::isRunning());
    EXPECT_TRUE(platform::eventtap::post(asTapEvent(key(2, 0x0A))));
    BrightnessKeys::setActive(false);
    // The handler refers to the local vector, and the press after disableAll() may have left a
    // step in the queue, so the handler is removed before the vector goes.
    BrightnessKeys::setStepHandler({});
}

TEST_F(BrightnessKeysTest, SwitchReadsWhatWasWritten) {
    BrightnessKeys::setActive(true);
    EXPECT_TRUE(BrightnessKeys::active());
    BrightnessKeys::setActive(false);
    EXPECT_FALSE(BrightnessKeys::active());
}

}  // namespace
