// The first-launch panel on its real timer: the delegate opens it 0.8 s after launching.
#include <QElapsedTimer>
#include <QTest>

#include "AppFixture.h"
#include "app/Popover.h"
#include "app/ToveDelegate.h"
#include "platform/Defaults.h"

namespace {

class ToveDelegateLaunchTest : public apptest::AppFixture {};

TEST_F(ToveDelegateLaunchTest, TheFirstLaunchOpensThePanelFourFifthsOfASecondLater) {
    ToveDelegate delegate(ToveDelegate::Options{.forceStrip = true});
    delegate.launch();
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    EXPECT_FALSE(delegate.popover()->isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return delegate.popover()->isVisible(); }, 5000));
    // A coarse timer may round its interval down by a few percent; the test may see it late.
    const qint64 opened = sinceLaunch.elapsed();
    EXPECT_GE(opened, 740);
    EXPECT_LE(opened, 800 + 2500);
    delegate.willTerminate();
}

}  // namespace
