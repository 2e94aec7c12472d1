// A second launch's request reaches the running instance; nothing else does.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QLocalSocket>
#include <QSignalSpy>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include "AppFixture.h"
#include "app/InstanceChannel.h"
#include "platform/Instance.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class InstanceChannelTest : public apptest::AppFixture {
protected:
    // Uses the identifier that AppFixture::SetUp() sets as the main one.
    QString name() const {
        return QString::fromStdString(platform::instance::channelPath("app.mirl.Screen")->string());
    }
};

// What a killed instance leaves: its socket file, with nobody listening.
void leaveStaleSocket(const QString& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = path.toLocal8Bit();
    std::memcpy(address.sun_path, bytes.constData(), bytes.size());
    // bind() creates the socket file. With no listen() call a connection to it is refused, and
    // closing the descriptor leaves the file on disk.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

TEST_F(InstanceChannelTest, TheReopenRequestArrivesEvenOverAStaleSocket) {
    leaveStaleSocket(name());
    ASSERT_TRUE(fs::exists(name().toStdString()));
    EXPECT_FALSE(InstanceChannel::askToReopen(name(), 200)) << "nobody listens on it";
    InstanceChannel stale;  // or one still listening that lost its claim
    // This listen() has to get past the leftover file, and the next one past a live listener on
    // the same name. The request must then reach the later channel.
    ASSERT_TRUE(stale.listen(name()));
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(name()));
    QSignalSpy spy(&channel, &InstanceChannel::reopenRequested);
    bool sent = false;
    // The request runs on its own thread so that this one can keep spinning the event loop that
    // serves the channel. The result is read only after join().
    std::thread second([&] { sent = InstanceChannel::askToReopen(name()); });
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 1; }));
    second.join();
    EXPECT_TRUE(sent);
}

TEST_F(InstanceChannelTest, OtherMessagesAreDropped) {
    InstanceChannel channel;
    ASSERT_TRUE(channel.listen(name()));
    QSignalSpy spy(&channel, &InstanceChannel::reopenRequested);
    // Only the last of the four messages has "reopen" as a complete first line: the first is
    // another word, the second lacks its line end and the third is 4096 bytes without one. The
    // repeated second line must not add a request, so the total is 1.
    for (QByteArray message : {QByteArray("hello\n"), QByteArray("reopen"), QByteArray(4096, 'x'),
                               QByteArray("reopen\nreopen\n")}) {
        QLocalSocket socket;
        socket.connectToServer(name());
        ASSERT_TRUE(spinUntil([&] { return socket.state() == QLocalSocket::ConnectedState; }));
        socket.write(message);
        socket.flush();
        // The message is left standing on an open connection before the socket closes, so neither
        // the wait nor the disconnect may turn a bare "reopen" into a request.
        spinFor(30ms);
        socket.disconnectFromServer();
        spinFor(30ms);
    }
    EXPECT_EQ(spy.count(), 1) << "only a whole first line \"reopen\" counts";
}

// Beyond its bound a connection is closed unanswered, which is no answer: the second launch asks
// again until a silent one is closed and a place frees.
TEST_F(InstanceChannelTest, ItHoldsAFewConnectionsClosesSilentOnesAndThenAnswers) {
    // Small limits keep the test short: three places, and 1.5 seconds of silence before a
    // connection is closed.
    InstanceChannel channel({.connections = 3, .idleMs = 1500});
    ASSERT_TRUE(channel.listen(name()));
    QSignalSpy spy(&channel, &InstanceChannel::reopenRequested);
    std::vector<std::unique_ptr<QLocalSocket>> idle;
    for (int i = 0; i < 20; ++i) {
        idle.push_back(std::make_unique<QLocalSocket>());
        idle.back()->connectToServer(name());
    }
    const auto closed = [&] {
        return std::count_if(idle.begin(), idle.end(), [](const auto& socket) {
            return socket->state() == QLocalSocket::UnconnectedState;
        });
    };
    // Of 20 connections 3 find a place, so 17 are closed. This state lasts only until the idle
    // limit closes the other three too.
    EXPECT_TRUE(spinUntil([&] { return closed() == 17; })) << closed();
    EXPECT_EQ(channel.connectionCount(), 3);

    bool sent = true;
    // The 200 ms limit runs out well before the silent connections reach 1500 ms, so no place
    // frees in time. Meanwhile this thread spins for 400 ms, so the channel can turn the request
    // away. Starting `sent` at true proves that the call returned false.
    std::thread early([&] { sent = InstanceChannel::askToReopen(name(), 200); });
    spinFor(400ms);
    early.join();
    EXPECT_FALSE(sent) << "a connection closed unanswered counted as asked";

    // Asks with the default limit, which has to outlast the silent connections. Once they are
    // closed a place frees and the request gets through.
    std::thread second([&] { sent = InstanceChannel::askToReopen(name()); });
    EXPECT_TRUE(spinUntil([&] { return spy.count() == 1; }, 5s));
    second.join();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(spinUntil([&] { return closed() == 20; })) << "the silent ones stay";
    EXPECT_TRUE(spinUntil([&] { return channel.connectionCount() == 0; }));
}

TEST_F(InstanceChannelTest, NobodyListeningGivesUpInTime) {
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(InstanceChannel::askToReopen(name(), 300));
    // The bound is far above the 300 ms limit, so a slow machine passes while a call that hangs on
    // does not.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2s);
}

}  // namespace
