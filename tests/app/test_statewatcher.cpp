// Outside changes of the simulated Mac become events; the application's own writes do not.
#include <QSignalSpy>

#include "AppFixture.h"
#include "host/State.h"
#include "platform/DisplayReconfiguration.h"
#include "platform/PowerSources.h"
#include "platform/qt/StateWatcher.h"
#include "support/OddFiles.h"

namespace {

using namespace std::chrono_literals;
using platform::qt::StateWatcher;
namespace cg = platform::cg;

class StateWatcherTest : public apptest::AppFixture {
protected:
    void attach(int id) {
        host::update([&](host::Json& s) {
            s["displays"].push_back({{"id", id}, {"name", "External"}, {"online", true}});
        });
    }
};

using Call = std::pair<std::uint32_t, std::uint32_t>;

std::vector<Call> calls(const QSignalSpy& spy) {
    std::vector<Call> out;
    for (const auto& args : spy)
        out.emplace_back(args.at(0).value<std::uint32_t>(), args.at(1).value<std::uint32_t>());
    return out;
}

TEST_F(StateWatcherTest, AnAttachedDisplayIsReportedAfterAFadesWorthOfOwnWrites) {
    StateWatcher watcher;  // the root has no state file yet
    QSignalSpy spy(&watcher, &StateWatcher::displayReconfigured);
    for (int i = 0; i < 40; ++i) {
        host::set("filters.warmth", i / 40.0);
        host::set("displays[0].backlight", 0.5 + i / 100.0);
        host::set("nightShift.strength", i / 40.0);
    }
    spinFor(150ms);
    EXPECT_EQ(spy.count(), 0) << "own writes taken for an outside change";

    attach(7);
    ASSERT_TRUE(spinUntil([&] { return spy.count() >= 2; }));
    spinFor(50ms);
    EXPECT_EQ(calls(spy), (std::vector<Call>{{7, cg::kDisplayBeginConfigurationFlag},
                                             {7, cg::kDisplayAddFlag}}));
}

TEST_F(StateWatcherTest, KeepsWatchingAcrossReplacesAndResets) {
    host::set("locked", false);
    StateWatcher watcher;
    QSignalSpy spy(&watcher, &StateWatcher::displayReconfigured);
    for (int id : {7, 8}) {
        attach(id);
        ASSERT_TRUE(spinUntil([&] { return spy.count() == (id - 6) * 2; })) << id;
    }
    host::reset();  // both extra displays go at once
    ASSERT_TRUE(spinUntil([&] { return spy.count() == 8; }));
    EXPECT_EQ(calls(spy).back(), Call(8, cg::kDisplayRemoveFlag));
}

// Whatever takes the state file's place (a link in a loop or to nothing, a folder, garbage...),
// the watcher reads it as a fresh machine and watches on.
TEST_F(StateWatcherTest, AnUnreadableStateFileReadsAsAFreshMachine) {
    for (const auto& row : mirltest::oddfiles::all()) {
        SCOPED_TRACE(row.name);
        host::reset();
        attach(7);
        StateWatcher watcher;
        QSignalSpy spy(&watcher, &StateWatcher::displayReconfigured);
        row.place(root() / "state.json");
        ASSERT_TRUE(spinUntil([&] { return spy.count() == 2; }));
        EXPECT_EQ(calls(spy).back(), Call(7, cg::kDisplayRemoveFlag));
        attach(8);  // keeps the file aside and puts a sound one in its place
        ASSERT_TRUE(spinUntil([&] { return spy.count() == 4; }));
        EXPECT_EQ(calls(spy).back(), Call(8, cg::kDisplayAddFlag));
    }
}

TEST_F(StateWatcherTest, PowerChangesBecomePowerSourceNotifications) {
    static int heard = 0;
    heard = 0;
    ASSERT_TRUE(platform::power::addNotificationSource([](void*) { ++heard; }, nullptr));
    StateWatcher watcher;
    host::set("pmset.runs", 3);  // the tool's own counter is no power source
    host::set("displays[0].backlight", 0.4);
    spinFor(50ms);
    EXPECT_EQ(heard, 0);
    host::set("power.source", "Battery Power");
    ASSERT_TRUE(spinUntil([] { return heard == 1; }));
    host::set("power.source", "AC Power");
    ASSERT_TRUE(spinUntil([] { return heard == 2; }));
}

}  // namespace
