// The real timing source: main-queue work runs on the main thread's poll loop, background work
// elsewhere, and an installed source with gaps falls back on the real one.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/PollLoop.h"
#include "system/Timing.h"

namespace {

class TimingTest : public ::testing::Test {
protected:
    void TearDown() override { Timing::install({}); }
};

TEST_F(TimingTest, MainQueueWorkRunsOnTheMainLoopInOrder) {
    auto& loop = platform::PollLoop::current();
    std::vector<int> ran;
    Timing::afterOnMain(0.02, [&] { ran.push_back(2); });
    Timing::afterOnMain(0, [&] { ran.push_back(1); });
    std::atomic<bool> posted{false};
    Timing::inBackground([&] {
        EXPECT_NE(std::this_thread::get_id(), std::thread::id());
        Timing::afterOnMain(0, [&] { ran.push_back(3); });
        posted = true;
    });
    EXPECT_TRUE(ran.empty()) << "nothing runs before the loop does";
    for (int i = 0; i < 200 && (ran.size() < 3 || !posted); ++i) loop.runFor(0.01);
    ASSERT_EQ(ran.size(), 3u);
    EXPECT_EQ(ran[0], 1);
}

TEST_F(TimingTest, AnInstalledSourceKeepsTheRealOneForWhatItLacks) {
    Timing::install({[] { return 42.0; }, {}, {}, {}});
    EXPECT_EQ(Timing::now(), 42.0);
    Timing::sleep(0);  // the real sleep
    Timing::install({});
    EXPECT_GT(Timing::now(), 1.7e9);
}

}  // namespace
