// A second launch's request reaches the running instance; nothing else does.
#include <QLocalSocket>
#include <QSignalSpy>
#include <thread>

#include "AppFixture.h"
#include "app/InstanceChannel.h"
#include "platform/Instance.h"

namespace {

using namespace std::chrono_literals;

class InstanceChannelTest : public apptest::AppFixture {
protected:
    QString name() const {
        return QString::fromStdString(platform::instance::channelName("app.mirl.Screen"));
    }
};

TEST_F(InstanceChannelTest, TheReopenRequestArrivesEvenOverAStaleSocket) {
    InstanceChannel stale;  // a killed instance leaves its socket behind
    ASSERT_TRUE(stale.listen(name()));
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(name()));
    QSignalSpy spy(&channel, &InstanceChannel::reopenRequested);
    bool sent = false;
    std::thread second([&] { sent = InstanceChannel::askToReopen(name()); });
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 1; }));
    second.join();
    EXPECT_TRUE(sent);
}

TEST_F(InstanceChannelTest, OtherMessagesAreDropped) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(name()));
    QSignalSpy spy(&channel, &InstanceChannel::reopenRequested);
    for (QByteArray message : {QByteArray("hello\n"), QByteArray("reopen"), QByteArray(4096, 'x'),
                               QByteArray("reopen\nreopen\n")}) {
        QLocalSocket socket;
        socket.connectToServer(name());
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
        socket.write(message);
        socket.flush();
        spinFor(30ms);
        socket.disconnectFromServer();
        spinFor(30ms);
    }
    EXPECT_EQ(spy.count(), 1) << "only a whole first line \"reopen\" counts";
}

TEST_F(InstanceChannelTest, NobodyListeningGivesUpInTime) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(InstanceChannel::askToReopen(name(), 300));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
