/*
 * Drives ToveUpdates from check to relaunch against a loopback HTTPS server, file feeds and the
 * simulated host. The fixture supplies a model whose clock, addresses, temporary folder and extra
 * certificate authority belong to the test; tests then set the server's reply or the feed address,
 * call the model and turn the event loop until its state settles. The first half covers the
 * schedule and the version check, the second downloading, installing and reopening. Settings and
 * host state lie outside the model, so they carry over when a test builds a second one.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sys/stat.h>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "TestServer.h"
#include "UpdateFixtures.h"
#include "support/HostFixture.h"
#include "update/ToveUpdates.h"

namespace {

using namespace updatetest;
using update::Release;
using update::ToveUpdates;
using Kind = update::Stage::Kind;

// The identity that the tests sign with, both for the running copy and for the release that
// replaces it.
const std::string kPinned = MIRL_UPDATE_SIGNER;

// Gives each test its own temporary folder, server and movable clock. The model is not built in
// SetUp, because many tests alter the environment or the stored defaults first.
class ToveUpdatesTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        HostFixture::SetUp();
        ensureApp();
        tmp = root() / "tmp";
        fs::create_directories(tmp);
        // Keeps temporary files inside the test's own root, where the tests can list what an
        // update left behind.
        setenv("TMPDIR", tmp.c_str(), 1);
        // A fixed time; the model reads this member through env.now, so assigning to it moves the
        // model's time without waiting.
        clock = QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC);
    }
    void TearDown() override {
        // The model goes first, while the folder, the host state and the server it may still be
        // using exist.
        updates.reset();
        unsetenv("TMPDIR");
        HostFixture::TearDown();
    }

    ToveUpdates::Environment environment(std::int64_t build = 7) {
        ToveUpdates::Environment env;
        // Build 7 gets the short version "1.7", which the user agent test expects to see on the
        // wire.
        env.info = plist::Dict{{"CFBundleVersion", std::to_string(build)},
                               {"CFBundleShortVersionString", "1." + std::to_string(build)}};
        env.bundlePath = root() / "Apps" / "Mirl Tove.app";
        env.now = [this] { return clock; };
        // The bare origin with no closing slash; the request for the record then arrives as
        // /tove/version.json.
        env.updateAddress = server.url("").toStdString();
        env.client.extraAuthorities = {authority.authority};
        env.installer.temporaryFolder = tmp;
        return env;
    }
    ToveUpdates& make(ToveUpdates::Environment env) {
        // The new model is complete before the old one is destroyed, so both exist for a moment.
        // References returned by an earlier call dangle from here on.
        updates = std::make_unique<ToveUpdates>(std::move(env));
        return *updates;
    }
    ToveUpdates& make() { return make(environment()); }

    void serveRelease(std::int64_t build, std::string url = "https://x/a.dmg") {
        const QByteArray body = QByteArray::fromStdString(
            Release{"1." + std::to_string(build), build, url, "ab", std::nullopt}.encode());
        // The body is captured by value because the handler runs long after this function has
        // returned.
        server.respond = [body](const Request&) { return Reply{200, body}; };
    }
    // Runs a check and waits for its result to land.
    void checkAndWait(bool manual) {
        // The wait ends as soon as checkInFlight is false, so check must have raised it by the
        // time it returns; otherwise the expectations would run before any result.
        updates->check(manual);
        ASSERT_TRUE(waitUntil([&] { return !updates->checkInFlight(); }));
        if (manual) {
            EXPECT_EQ(updates->stage().kind, Kind::idle);
        }
    }

    bool appReady = (ensureApp(), true);  // before the server, which needs the application
    fs::path tmp;
    QDateTime clock;
    // Members are built in the order they are declared: the server needs the authority, and the
    // model, declared last, is the first to be destroyed.
    TestAuthority authority = TestAuthority::make();
    TestServer server{authority};
    std::unique_ptr<ToveUpdates> updates;
};

// A stored build equal to the running one means the update took. With 6 stored and 7 running it
// did not, and 0 with 0 must not count although the two are equal. The key is expected to be gone
// in all three cases, so a later launch cannot report the same update again.
TEST_F(ToveUpdatesTest, TheRelaunchHandshakeIsReadOnce) {
    struct Row {
        std::int64_t stored, build;
        bool justUpdated;
    };
    for (Row row : {Row{7, 7, true}, Row{6, 7, false}, Row{0, 0, false}}) {
        auto defaults = platform::Defaults::standard();
        defaults.set("toveUpdatedTo", row.stored);
        auto& u = make(environment(row.build));
        EXPECT_EQ(u.justUpdated(), row.justUpdated) << row.stored;
        EXPECT_EQ(u.answer(),
                  row.justUpdated ? std::optional<std::string>("Updated") : std::nullopt);
        EXPECT_FALSE(defaults.object("toveUpdatedTo").has_value());
    }
}

TEST_F(ToveUpdatesTest, StartArmsTheScheduleOnce) {
    auto& u = make();
    EXPECT_FALSE(u.firstCheckTimer().isActive());
    u.start();
    // Restarting a QTimer gives it a new id, so equal ids after the second start show that the
    // running countdown was left alone.
    const int first = u.firstCheckTimer().timerId(), periodic = u.periodicTimer().timerId();
    u.start();
    EXPECT_EQ(u.firstCheckTimer().timerId(), first);
    EXPECT_EQ(u.periodicTimer().timerId(), periodic);
    EXPECT_TRUE(u.firstCheckTimer().isSingleShot());
    EXPECT_EQ(u.firstCheckTimer().interval(), 30'000);
    EXPECT_FALSE(u.periodicTimer().isSingleShot());
    // 21'600'000 ms is six hours; the first check comes after 30 seconds.
    EXPECT_EQ(u.periodicTimer().interval(), 21'600'000);
}

TEST_F(ToveUpdatesTest, AWakeChecksWhenTheLastGoodCheckIsStale) {
    auto& u = make();
    // Build 7 is what is running, so this check succeeds without making an offer.
    serveRelease(7);
    checkAndWait(false);
    EXPECT_EQ(u.lastChecked(), clock);
    const QDateTime good = clock;
    // A failed check an hour later does not count as a check.
    clock = good.addSecs(3600);
    server.respond = [](const Request&) { return Reply{503}; };
    checkAndWait(false);
    EXPECT_EQ(u.lastChecked(), good);

    // Six hours exactly is not yet stale; one second more is. Both are counted from the good
    // check, not from the failed one at 3600 seconds, after which only five hours would have
    // passed here.
    clock = good.addSecs(21600);
    u.didWake();
    EXPECT_FALSE(u.wakeCheckTimer().isActive());
    clock = good.addSecs(21601);
    u.didWake();
    EXPECT_TRUE(u.wakeCheckTimer().isActive());
    EXPECT_EQ(u.wakeCheckTimer().interval(), 20'000);
}

TEST_F(ToveUpdatesTest, KeepsOneRequestInFlightAndReportsItToTheUser) {
    auto& u = make();
    const QByteArray body =
        QByteArray::fromStdString(Release{"1.7", 7, "https://x", "ab", std::nullopt}.encode());
    // The 300 ms delay keeps the automatic check unanswered while the manual one is asked for.
    server.respond = [body](const Request&) { return Reply{200, body, {}, 300}; };
    u.check(false);
    u.check(true);
    // The manual check joins the running request: the stage turns to checking at once and the user
    // gets an answer, yet the server sees one request.
    EXPECT_EQ(u.stage().kind, Kind::checking);
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::idle; }));
    EXPECT_EQ(server.requests.size(), 1u);
    EXPECT_EQ(u.answer(), std::optional<std::string>("Up to date"));
}

TEST_F(ToveUpdatesTest, TheRequestOnTheWire) {
    auto& u = make();
    const QByteArray body = QByteArray::fromStdString(
        Release{"1.8", 8, "https://x/a.dmg", "ab", std::nullopt}.encode());
    server.respond = [body](const Request&) {
        // The cookie lasts an hour, so a client that stored it would send it with the second check
        // below.
        return Reply{200, body, {{"Set-Cookie", "session=abc; Path=/; Max-Age=3600"}}};
    };
    checkAndWait(true);
    ASSERT_TRUE(u.available());
    EXPECT_EQ(u.available()->build, 8);
    checkAndWait(true);
    ASSERT_EQ(server.requests.size(), 2u);
    for (const auto& request : server.requests) {
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path, "/tove/version.json");
        EXPECT_EQ(request.headers.value("user-agent"), "MirlTove/1.7");
        EXPECT_FALSE(request.headers.contains("cookie"));
    }
}

TEST_F(ToveUpdatesTest, FailedChecksAnswerOnlyWhenAsked) {
    auto& u = make();
    // Starts with an offer in place, so that the failures below have something they could wrongly
    // take away.
    serveRelease(8);
    checkAndWait(false);
    ASSERT_TRUE(u.available());
    struct Row {
        const char* name;
        Reply reply;
    };
    // A plain HTTP server that a followed redirect would reach.
    QTcpServer plain;
    ASSERT_TRUE(plain.listen(QHostAddress::LocalHost, 0));
    int plainConnections = 0;
    // Counts connections, not requests, so even an attempt to follow the redirect would show.
    QObject::connect(&plain, &QTcpServer::newConnection, [&] { ++plainConnections; });
    const QByteArray insecure =
        "http://127.0.0.1:" + QByteArray::number(plain.serverPort()) + "/tove/version.json";
    // One failure of each sort: an error status, a redirect to plain HTTP, and a 200 reply whose
    // JSON lacks the required fields.
    for (const Row& row : {Row{"503", Reply{503, "{}"}},
                           Row{"redirect to http", Reply{302, {}, {{"Location", insecure}}}},
                           Row{"not a record", Reply{200, "{\"version\":\"1\"}"}}}) {
        SCOPED_TRACE(row.name);
        server.respond = [row](const Request&) { return row.reply; };
        u.setAnswer(std::nullopt);  // as the panel does when it closes
        checkAndWait(false);
        EXPECT_TRUE(u.available()) << "an automatic failure keeps the offer";
        EXPECT_FALSE(u.answer());
        // The same failure now has to be told to the user. The offer must survive this check too,
        // since the next round expects it.
        checkAndWait(true);
        EXPECT_EQ(u.answer(), std::optional<std::string>("Couldn't check. Try again later."));
    }
    EXPECT_EQ(plainConnections, 0);
}

// A version record offering `build`, its notes padded so the document takes exactly `bytes`.
std::string recordOfSize(std::int64_t build, std::size_t bytes) {
    // The empty notes are present here, so their key and quotes are already in base and each added
    // n costs exactly one byte. bytes must not be below base, or the unsigned subtraction wraps
    // round.
    const Release bare{"1." + std::to_string(build), build, "https://x/a.dmg", "ab", ""};
    const std::size_t base = bare.encode().size();
    Release padded = bare;
    padded.notes = std::string(bytes - base, 'n');
    return padded.encode();
}

// 1'048'576 bytes, the largest record that is still accepted.
constexpr std::size_t kBound = std::size_t{1} << 20;

// The bound is inclusive: 1'048'576 bytes are accepted and 1'048'577 refused. Each size is tried
// with and without a Content-Length, because without one the excess shows only by counting the
// bytes that arrive.
TEST_F(ToveUpdatesTest, AVersionRecordPastTheBoundIsRefusedAsItArrives) {
    EXPECT_EQ(ToveUpdates::Environment().client.maxResponseBytes, qint64(kBound));
    struct Row {
        const char* name;
        std::size_t bytes;
        bool announced, offered;
    };
    for (const Row& row :
         {Row{"at the bound", kBound, true, true}, Row{"a byte past it", kBound + 1, true, false},
          Row{"a byte past it, its size unsaid", kBound + 1, false, false},
          Row{"at the bound, its size unsaid", kBound, false, true}}) {
        SCOPED_TRACE(row.name);
        // A new model for each row, so an offer from the row before cannot pass for this one's.
        auto& u = make();
        Reply reply{200, QByteArray::fromStdString(recordOfSize(8, row.bytes))};
        ASSERT_EQ(reply.body.size(), qsizetype(row.bytes));
        reply.announceLength = row.announced;
        server.respond = [reply](const Request&) { return reply; };
        checkAndWait(true);
        EXPECT_EQ(u.available().has_value(), row.offered);
        EXPECT_EQ(u.answer(), row.offered
                                  ? std::nullopt
                                  : std::optional<std::string>("Couldn't check. Try again later."));
    }
}

TEST_F(ToveUpdatesTest, AHundredMegabyteFeedIsNeverHeldNorHoldsUpTheMainThread) {
    const fs::path feed = tmp / "version.json";
    {
        // The enclosing block frees this string before the peak is reset, so its 100 MB do not
        // belong to the baseline.
        const std::string record = recordOfSize(8, 100'000'000);
        writeText(feed, record);
    }
    platform::Defaults::standard().set("toveUpdateURL", "file://" + feed.string());
    auto& u = make();
    // The reset must come before the reading: it lowers the peak to the present size, and the
    // later difference is then the rise during the check alone.
    ASSERT_TRUE(resetPeakResident()) << "the peak cannot be reset";
    const std::int64_t before = peakResidentKiB();

    // The main thread's longest pause while the check runs.
    QElapsedTimer sinceTick;
    qint64 longestMs = 0;
    QTimer ticks;
    // A timer set to 1 ms fires whenever the event loop is free, so the longest gap between two
    // ticks shows how long the main thread was held up. restart returns the gap and begins the
    // next one.
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longestMs = std::max(longestMs, sinceTick.restart()); });
    ticks.start(1);
    sinceTick.start();
    checkAndWait(true);
    ticks.stop();

    const std::int64_t grewKiB = peakResidentKiB() - before;
    std::printf(
        "a 100 MB feed: refused; the peak grew by %lld KiB; the longest main-thread "
        "pause was %lld ms\n",
        static_cast<long long>(grewKiB), static_cast<long long>(longestMs));
    EXPECT_EQ(u.answer(), std::optional<std::string>("Couldn't check. Try again later."));
    EXPECT_FALSE(u.available());
    // 16'384 KiB allowed, against the roughly 97'656 KiB that the whole feed would take.
    EXPECT_LT(grewKiB, 16 * 1024) << "the feed was taken in";
    EXPECT_LT(longestMs, 100);
}

TEST_F(ToveUpdatesTest, AFeedWhoseHeadersNeverEndCannotBeChecked) {
    auto& u = make();
    server.respond = [](const Request&) { return headersThatNeverEnd(); };
    QElapsedTimer clock;
    clock.start();
    checkAndWait(true);
    // Far below the 20 seconds that waitUntil allows, so the check must have given up by itself.
    // This clock is a local one; the model still reads the fixture's.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(u.answer(), std::optional<std::string>("Couldn't check. Try again later."));
    EXPECT_FALSE(u.available());
}

TEST_F(ToveUpdatesTest, AFileThatIsNoRegularFileIsNotOpened) {
    const fs::path fifo = tmp / "version.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);  // opening it would wait for a writer
    platform::Defaults::standard().set("toveUpdateURL", "file://" + fifo.string());
    auto& u = make();
    // Nothing ever writes to the pipe, so a blocking open would stop this thread and the time
    // limit in waitUntil would never be looked at.
    checkAndWait(true);
    EXPECT_EQ(u.answer(), std::optional<std::string>("Couldn't check. Try again later."));
}

TEST_F(ToveUpdatesTest, FollowsARedirectOnlyToHttps) {
    auto& u = make();
    const QByteArray body = QByteArray::fromStdString(
        Release{"1.8", 8, "https://x/a.dmg", "ab", std::nullopt}.encode());
    const QByteArray moved = server.url("/moved");
    // Each path but /moved is redirected there, so a followed redirect makes two requests, the
    // second of which carries the record.
    server.respond = [body, moved](const Request& r) {
        return r.path == "/moved" ? Reply{200, body} : Reply{301, {}, {{"Location", moved}}};
    };
    checkAndWait(true);
    EXPECT_TRUE(u.available());
    EXPECT_EQ(server.requests.size(), 2u);
}

TEST_F(ToveUpdatesTest, AServerOutsideTheTrustedAuthoritiesIsRefused) {
    auto env = environment();
    // Takes the test authority away, so the server's certificate has no known issuer.
    env.client.extraAuthorities.clear();
    auto& u = make(std::move(env));
    serveRelease(8);
    checkAndWait(true);
    EXPECT_FALSE(u.available());
    EXPECT_EQ(u.answer(), std::optional<std::string>("Couldn't check. Try again later."));
    // The connection has to fail in the handshake, before a request is sent; a refusal after the
    // reply would leave an entry here.
    EXPECT_TRUE(server.requests.empty());
}

TEST_F(ToveUpdatesTest, TheFeedAddressCanBeOverriddenWithAFileButNotWithHttp) {
    auto& u = make();
    // The server has a good answer ready throughout, so the request counts below tell which source
    // a check used.
    serveRelease(7);
    writeText(tmp / "feed.json",
              Release{"1.9", 9, "file:///a.dmg", "ab", std::string("Notes")}.encode());
    auto defaults = platform::Defaults::standard();
    // The same model is used to the end, so the override has to be read anew at each check.
    defaults.set("toveUpdateURL", "file://" + (tmp / "feed.json").string());
    checkAndWait(true);
    ASSERT_TRUE(u.available());
    EXPECT_EQ(u.available()->build, 9);
    EXPECT_TRUE(server.requests.empty());

    // A feed that withdraws the build withdraws the offer.
    writeText(tmp / "feed.json", Release{"1.7", 7, "file:///a.dmg", "ab", std::nullopt}.encode());
    checkAndWait(true);
    EXPECT_FALSE(u.available());
    EXPECT_EQ(u.answer(), std::optional<std::string>("Up to date"));

    defaults.set("toveUpdateURL", "http://127.0.0.1:1/feed.json");
    checkAndWait(true);
    // The http address is passed over, and the check goes to the built-in one instead: the first
    // request the server sees in this test.
    EXPECT_EQ(server.requests.size(), 1u);
}

// Adds a signed copy to replace and an offer to replace it with. The offer comes from a file,
// which leaves the server's replies free for the image download.
class ToveUpdatesInstallTest : public ToveUpdatesTest {
protected:
    // A running copy signed by the pinned signer, offered build 8 from a file feed.
    void offer(const std::string& dmgURL, const std::string& sha) {
        // This file stays in tmp, so the tests that list the folder for leftovers expect to find
        // it.
        writeText(tmp / "feed.json", Release{"1.8", 8, dmgURL, sha, std::nullopt}.encode());
        platform::Defaults::standard().set("toveUpdateURL",
                                           "file://" + (tmp / "feed.json").string());
        checkAndWait(true);
        ASSERT_TRUE(updates->available());
    }
    void makeRunningCopy(const fs::path& bundle) {
        BundleSpec old;
        old.build = "7";
        makeBundle(bundle, old);
        // Signing comes after the bundle is complete, as the signature is meant to cover its
        // contents.
        sign(bundle, kPinned);
    }
};

TEST_F(ToveUpdatesInstallTest, ACopyThatCannotBeReplacedOpensTheDownloadPage) {
    auto& u = make();
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    offer("file:///a.dmg", "ab");
    hostSet("readOnlyVolumes", nlohmann::json::array({(root() / "Apps").string()}));
    EXPECT_FALSE(u.canInstallInPlace());
    u.install();
    EXPECT_EQ(u.stage().kind, Kind::idle);
    nlohmann::json opened;
    // install returns before the opener has done its work, so the host's state is read again and
    // again. The entry is null until the opener has recorded the address.
    EXPECT_TRUE(waitUntil([&] {
        opened = nlohmann::json::parse(readText(root() / "state.json"))["openedURLs"];
        return !opened.is_null();
    }));
    EXPECT_EQ(opened, nlohmann::json::array({server.url("/tove/#download").toStdString()}));
}

// The process's children, from /proc.
std::vector<pid_t> children() {
    std::vector<pid_t> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // In /proc the process folders are the ones named with digits alone.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = readText(entry.path() / "stat");
        // The command name stands in parentheses and may itself hold spaces or brackets, so the
        // fields are counted from the last one. In "4242 (open) S 4100" the state S is skipped and
        // 4100 read as the parent. A process that ended meanwhile gives empty text and is passed
        // over.
        const auto close = stat.rfind(')');
        int parent = 0;
        if (close != std::string::npos &&
            std::sscanf(stat.c_str() + close + 1, " %*c %d", &parent) == 1 && parent == ::getpid())
            found.push_back(std::stoi(name));
    }
    return found;
}

TEST_F(ToveUpdatesInstallTest, AHungOpenerNeverHoldsUpThePanelNorOutlivesTheModel) {
    auto& u = make();
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    offer("file:///a.dmg", "ab");
    hostSet("readOnlyVolumes", nlohmann::json::array({(root() / "Apps").string()}));
    hostSet("tools.hang", nlohmann::json::array({"open"}));
    // Taken after the host tools have run and been waited for, so they are not in the list.
    const std::vector<pid_t> before = children();
    QElapsedTimer clock;
    clock.start();
    u.install();
    u.install();
    // Both calls together must return within a second although neither opener ever finishes.
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(u.stage().kind, Kind::idle);
    EXPECT_EQ(children().size(), before.size() + 2) << "both openers still run";
    updates.reset();
    // A child that was killed but not waited for would still be listed in /proc with this parent,
    // so equality means that both were also reaped.
    EXPECT_EQ(children(), before);
}

TEST_F(ToveUpdatesInstallTest, ADownloadRefusedByTheServerFails) {
    auto& u = make();
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    offer(server.url("/a.dmg").toStdString(), "ab");
    server.respond = [](const Request&) { return Reply{404, "not here"}; };
    u.install();
    EXPECT_EQ(u.stage().kind, Kind::downloading);
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }));
    EXPECT_EQ(u.stage().message, "The download didn't finish (the server said no).");
    // A refused download must leave nothing in the folder; the feed is the one file the test
    // itself put there.
    for (const auto& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename(), "feed.json");
}

TEST_F(ToveUpdatesInstallTest, ADownloadWhoseHeadersNeverEndFails) {
    auto& u = make();
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    offer(server.url("/a.dmg").toStdString(), "ab");
    server.respond = [](const Request&) { return headersThatNeverEnd(); };
    u.install();
    // Each filler line is 8204 bytes, so seven make 57'428 and the eighth passes 65'536. The limit
    // on bytes is thus reached long before the one on lines.
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }, std::chrono::seconds(5)));
    EXPECT_EQ(u.stage().message,
              "The download didn't finish (the reply's headers run past 65536 bytes or 100 "
              "lines).");
    for (const auto& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename(), "feed.json");
}

TEST_F(ToveUpdatesInstallTest, ADownloadRedirectedToALessSafeAddressFails) {
    writeText(tmp / "local.dmg", "a file the redirect must not reach");
    struct Row {
        QByteArray target;
        std::string reason;
    };
    const Row rows[] = {
        {"http://127.0.0.1:" + QByteArray::number(server.port()) + "/plain.dmg",
         "redirect to a less safe address refused"},
        // Qt itself refuses a redirect out of http(s); the 302 is then the server's answer.
        {QByteArray("file://") + (tmp / "local.dmg").c_str(), "the server said no"}};
    for (const auto& [target, reason] : rows) {
        SCOPED_TRACE(target.toStdString());
        auto& u = make();
        makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
        offer(server.url("/a.dmg").toStdString(), "ab");
        // Drops the request recorded in the round before, so that the count below is this round's
        // alone.
        server.requests.clear();
        server.respond = [to = target](const Request&) {
            return Reply{302, {}, {{"Location", to}}};
        };
        u.install();
        ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }));
        EXPECT_EQ(u.stage().message, "The download didn't finish (" + reason + ").");
        // Just the request for /a.dmg; a second entry would mean that the client came back for the
        // target.
        EXPECT_EQ(server.requests.size(), 1u) << "the redirect was not followed";
        for (const auto& entry : fs::directory_iterator(tmp))
            EXPECT_EQ(entry.path().filename().string().rfind("MirlTove-", 0), std::string::npos)
                << "no partial download is left behind";
    }
}

TEST_F(ToveUpdatesInstallTest, AnInstallerFailureShowsItsMessageAndRemovesTheImage) {
    auto& u = make();
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    // Taken after signing and before the attempt, so any file added, changed or given another mode
    // shows up in the comparison below.
    const std::string before = treeDigest(root() / "Apps");
    writeText(tmp / "release.dmg", "not the announced image");
    // The digest has the length of a SHA-256 but is not that of the file, so the download
    // completes and the failure comes from the check of its contents.
    offer("file://" + (tmp / "release.dmg").string(), std::string(64, 'a'));
    u.install();
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }));
    EXPECT_EQ(u.stage().message, "The download was damaged. Try again.");
    EXPECT_EQ(treeDigest(root() / "Apps"), before);
    for (const auto& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename().string().rfind("MirlTove-", 0), std::string::npos);
    // The button now reads "Try again", and pressing it starts over.
    u.install();
    // The stage must leave failed within the call itself, before any event is handled.
    EXPECT_EQ(u.stage(), update::Stage::downloading(0));
    // Lets the second attempt finish, so none is under way when the fixture is taken down.
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }));
}

TEST_F(ToveUpdatesInstallTest, ADownloadThatStallsRunsOutOfTime) {
    auto env = environment();
    env.client.idleTimeout = std::chrono::milliseconds(300);
    auto& u = make(std::move(env));
    makeRunningCopy(root() / "Apps" / "Mirl Tove.app");
    offer(server.url("/a.dmg").toStdString(), "ab");
    server.respond = [](const Request&) { return Reply{200, "late", {}, 5000}; };
    u.install();
    // The limit of 4 seconds is shorter than the server's 5 second delay, so the failure cannot be
    // owed to the late reply; it has to come from the 300 ms idle limit.
    ASSERT_TRUE(waitUntil([&] { return u.stage().kind == Kind::failed; }, std::chrono::seconds(4)));
    EXPECT_EQ(u.stage().message, "The download didn't finish (The request timed out.).");
}

TEST_F(ToveUpdatesInstallTest, InstallsQuitsAndTheNewBuildStartsAndReportsUpdated) {
    // The running copy's folder has shell metacharacters in it; the new build's executable
    // notes that it started.
    const fs::path bundle = root() / "Apps $(touch pwned); `id` \"q\" 'r'" / "Mirl Tove.app";
    const fs::path marker = root() / "started";
    makeRunningCopy(bundle);
    auto env = environment();
    env.bundlePath = bundle;
    const pid_t running = mirltest::startProgram("/bin/sleep", {"60"});
    ASSERT_GT(running, 0);
    env.relaunchAfter = running;  // stands for this process, which the quit would end
    auto& u = make(std::move(env));
    bool terminated = false;
    // Replaces the quit with a flag, as a real one would end the test program.
    u.setTerminate([&] { terminated = true; });

    BundleSpec next;
    next.build = "8";
    // Writes the path it was started by, which later shows whether the odd folder name came
    // through the relaunch unchanged.
    next.executable = "#!/bin/sh\necho \"$0\" > '" + marker.string() + "'\n";
    const fs::path source = root() / "release";
    makeBundle(source / "Mirl Tove.app", next);
    sign(source / "Mirl Tove.app", kPinned);
    makeImage(source, tmp / "release.dmg");
    offer("file://" + (tmp / "release.dmg").string(), fileSha256(tmp / "release.dmg"));
    // With the source gone, the new build can come from nowhere but the image.
    fs::remove_all(source);

    std::vector<update::Stage> stages;
    // Connected before install, because the first stage is set within that call and would
    // otherwise be missed.
    QObject::connect(&u, &ToveUpdates::stageChanged, [&] { stages.push_back(u.stage()); });
    u.install();
    // Failure ends the wait too, so a broken install reports its message at once instead of
    // running into the limit.
    ASSERT_TRUE(waitUntil([&] { return terminated || u.stage().kind == Kind::failed; }))
        << u.stage().message;
    ASSERT_TRUE(terminated) << u.stage().message;
    ASSERT_GE(stages.size(), 2u);
    EXPECT_EQ(stages.front(), update::Stage::downloading(0));
    EXPECT_EQ(stages.back(), update::Stage::installing());
    // Looks at what lies between the first and last stage: downloads whose fraction never falls.
    // With just two stages recorded there is nothing between them and the loop does not run.
    for (std::size_t i = 1; i + 1 < stages.size(); ++i) {
        EXPECT_EQ(stages[i].kind, Kind::downloading);
        EXPECT_GE(stages[i].fraction, stages[i - 1].fraction);
        EXPECT_LE(stages[i].fraction, 1.0);
    }
    EXPECT_EQ(update::UpdateInstaller::bundleBuild(bundle), 8);
    // The number 8 is stored before the quit; the next launch compares it with its own build.
    EXPECT_EQ(platform::Defaults::standard().object("toveUpdatedTo"), plist::Value(8));
    for (const auto& entry : fs::directory_iterator(tmp))
        EXPECT_EQ(entry.path().filename().string().rfind("MirlTove-", 0), std::string::npos);

    // The reopening waits for the old process, then half a second more.
    waitUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_FALSE(fs::exists(marker));
    QElapsedTimer sinceExit;
    kill(running, SIGKILL);
    // Until it is waited for, a killed child keeps its process id, and anything that looks the id
    // up would still find it.
    mirltest::waitExit(running);
    sinceExit.start();
    // The shell creates the file before echo writes to it, so the wait is for text and not just
    // for the file.
    ASSERT_TRUE(waitUntil([&] { return fs::exists(marker) && !readText(marker).empty(); },
                          std::chrono::seconds(10)));
    EXPECT_GE(sinceExit.elapsed(), 500);
    EXPECT_EQ(readText(marker), (bundle / "Contents/MacOS/Mirl Tove").string() + "\n");
    // Had a shell expanded the folder's name, touch would have left this file in its working
    // directory; the root and the test's own directory are both looked at.
    EXPECT_FALSE(fs::exists(root() / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));

    // The next launch of the new build reads the handshake.
    auto after = environment(8);
    after.bundlePath = bundle;
    // This destroys the first model, so u must not be used below. The stored 8 now equals the
    // running build, which is what makes justUpdated true.
    auto& relaunched = make(std::move(after));
    EXPECT_TRUE(relaunched.justUpdated());
    EXPECT_EQ(relaunched.answer(), std::optional<std::string>("Updated"));
}

}  // namespace
