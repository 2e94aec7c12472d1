/*
 * Drives the real UpdateClient against a local TestServer and checks which replies it refuses, how
 * fast, and at what cost in memory and leftover files. Each test is a table of rows; fetch() hands
 * a row's reply to the server, issues a get() or a download, waits for the callback and returns
 * the outcome with its time and memory rise. The reply builders at the top make bodies and header
 * blocks of exact sizes, so that a row can sit on a limit or one step past it. The fixture points
 * TMPDIR at a folder of its own, where unfinished downloads are looked for.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <QElapsedTimer>
#include <cstdio>
#include <optional>
#include <vector>

#include "TestServer.h"
#include "UpdateFixtures.h"
#include "support/HostFixture.h"
#include "update/UpdateClient.h"

namespace {

using namespace updatetest;
using update::UpdateClient;

constexpr qint64 kMiB = qint64{1} << 20;

// `bytes` zero bytes, gzip-compressed as tightly as zlib can.
QByteArray gzipOfZeros(qint64 bytes) {
    // 15 is zlib's largest window and the added 16 asks for a gzip header and trailer instead of
    // zlib's own.
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> zeros(kMiB), out(64 * 1024);
    QByteArray packed;
    // The loop ends by the break after Z_FINISH, so zero bytes still make one pass and give a
    // complete empty stream. For 1 MiB + 1 the first pass feeds 1 MiB unflushed and the second
    // feeds the last byte and finishes.
    for (qint64 left = bytes; left >= 0;) {
        const qint64 now = std::min<qint64>(left, kMiB);
        left -= now;
        const int flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = zeros.data();
        z.avail_in = uInt(now);
        // A full output buffer means deflate may hold more, so it is called again until it leaves
        // room. Only then is the input used up and next_in free to be set again.
        do {
            z.next_out = out.data();
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            packed.append(reinterpret_cast<const char*>(out.data()),
                          qsizetype(out.size() - z.avail_out));
        } while (z.avail_out == 0);
        if (flush == Z_FINISH) break;
    }
    deflateEnd(&z);
    return packed;
}

// A bomb: 1 GiB of text in about a megabyte on the wire. Made once.
const QByteArray& gzipBomb() {
    static const QByteArray bomb = gzipOfZeros(qint64{1} << 30);
    return bomb;
}

const Reply::Headers kChunked{{"Transfer-Encoding", "chunked"}};

// A chunked body of exactly `bytes`, its size unsaid.
Reply chunkedBody(qint64 bytes) {
    // The body carries its own chunk framing, and a stated length would contradict it.
    Reply reply{200, {}, kChunked};
    reply.announceLength = false;
    // Full chunks of 64 KiB, then a short one for the rest: 2 MiB is 32 chunks, and one byte more
    // adds a chunk of a single byte.
    for (qint64 left = bytes; left > 0; left -= 64 * 1024)
        reply.body += chunk(std::min<qint64>(left, 64 * 1024));
    // The zero-length chunk ends the body; without it the reply would count as cut off.
    reply.body += "0\r\n\r\n";
    return reply;
}

// A reply whose header block (status line to blank line) takes exactly `bytes` in `lines`.
Reply headersOfSize(qint64 bytes, int lines) {
    Reply reply{200, "{}"};
    reply.announceLength = false;
    // The server's own: "HTTP/1.1 200 Status", "Connection: close" and the blank line.
    qint64 left = bytes - 21 - 19 - 2;
    // The status line, the Connection line and the blank line count towards `lines`, so 100 lines
    // leave 97 fillers.
    const int fillers = lines - 3;
    for (int i = 0; i < fillers; ++i) {
        const QByteArray name = "X-Filler-" + QByteArray::number(i) + ": ";
        // Dividing what is left by the fillers still to come makes the last one take the exact
        // remainder. For 65536 bytes in 100 lines, 65494 bytes go to 97 fillers: 78 of 675 bytes,
        // then 19 of 676.
        const qint64 share = left / (fillers - i);
        // The share covers the whole line, so the name, its colon and space, and the line end come
        // off the value: 675 bytes with "X-Filler-0: " leave 661.
        reply.headers.append({name.chopped(2), QByteArray(share - name.size() - 2, 'h')});
        left -= share;
    }
    return reply;
}

class UpdateClientTest : public mirltest::HostFixture {
protected:
    void SetUp() override {
        // The base goes first, because root() is needed for the folder below.
        HostFixture::SetUp();
        tmp = root() / "tmp";
        fs::create_directories(tmp);
        setenv("TMPDIR", tmp.c_str(), 1);
    }
    void TearDown() override {
        unsetenv("TMPDIR");
        HostFixture::TearDown();
    }

    // The callback that fires fills one of the two, as chosen by fetch()'s `download` flag.
    struct Result {
        std::optional<UpdateClient::Response> response;
        std::optional<UpdateClient::Download> download;
        std::string error() const {
            return (response ? response->error : download->error).toStdString();
        }
        qint64 ms = -1;             // until the answer came
        std::int64_t grewKiB = -1;  // how far the process's peak rose meanwhile
    };

    // One request to the server answering `reply`, a get() or a download; waits for the answer.
    Result fetch(const Reply& reply, bool download, UpdateClient::Settings settings = {}) {
        settings.extraAuthorities = {authority.authority};
        // The reply is captured by value, since the handler stays in the server after this call
        // returns.
        server.respond = [reply](const Request&) { return reply; };
        Result result;
        MemoryRise memory;
        QElapsedTimer clock;
        clock.start();
        {
            // The client lives only in this scope, so its teardown is counted in the time read
            // below.
            UpdateClient client(settings);
            const QUrl url(QString::fromLatin1(server.url("/feed")));
            if (download) {
                client.download(
                    url, [](double) {}, [&](UpdateClient::Download d) { result.download = d; });
            } else {
                client.get(url, "MirlTove/1.0", std::chrono::seconds(60),
                           [&](UpdateClient::Response r) { result.response = r; });
            }
            EXPECT_TRUE(waitUntil(
                [&] {
                    // Sampling inside the wait's condition follows memory while the reply is still
                    // arriving, not just at the end.
                    memory.sample();
                    return result.response || result.download;
                },
                std::chrono::seconds(30)));
        }
        result.ms = clock.elapsed();
        result.grewKiB = memory.kib();
        return result;
    }
    bool partialFilesLeft() const {
        // rfind with position 0 tests for the prefix alone.
        for (const auto& entry : fs::directory_iterator(tmp))
            if (entry.path().filename().string().rfind("MirlTove-", 0) == 0) return true;
        return false;
    }

    bool appReady = (ensureApp(), true);  // before the server, which needs the application
    fs::path tmp;
    // Members are built in the order declared, and the server is built from this authority.
    TestAuthority authority = TestAuthority::make();
    TestServer server{authority};
};

const std::string kHeadersPast = "the reply's headers run past 65536 bytes or 100 lines";

TEST_F(UpdateClientTest, EveryHostileReplyIsRefusedAtOnceWithMemoryFlat) {
    struct Row {
        const char* name;
        bool download;
        Reply reply;
        qint64 ceiling;  // the download's; 0: the real one
        std::string error;
    };
    Reply announced{200, {}, {{"Content-Length", "5000000000"}}};
    // Leaves the 5000000000 above as the only length stated. It is also too big for 32 bits.
    announced.announceLength = false;
    announced.more = [] { return QByteArray(); };  // and then nothing: only the headers decide
    const Row rows[] = {
        {"headers that never end, at the feed", false, headersThatNeverEnd(), 0, kHeadersPast},
        {"headers that never end, at the download", true, headersThatNeverEnd(), 0, kHeadersPast},
        {"an endless chunked download", true, endless(Reply{200, {}, kChunked}, chunk(64 * 1024)),
         16 * kMiB, "the download is larger than 16777216 bytes"},
        {"a download announced past the ceiling", true, announced, 0,
         "the download is larger than 536870912 bytes"},
        {"a feed gzipped from 1 GiB", false, Reply{200, gzipBomb(), {{"Content-Encoding", "gzip"}}},
         0, "the reply is larger than 1048576 bytes"},
    };
    // The replies, the 1 GiB bomb among them, are built before this loop, so making them costs no
    // row any of its time.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdateClient::Settings settings;
        // A ceiling of 0 leaves the client's default, which the expected message gives as
        // 536870912 bytes, or 512 MiB.
        if (row.ceiling) settings.maxDownloadBytes = row.ceiling;
        const Result result = fetch(row.reply, row.download, settings);
        std::printf("%s: refused in %lld ms; the peak memory rose by %lld KiB\n", row.name,
                    static_cast<long long>(result.ms), static_cast<long long>(result.grewKiB));
        EXPECT_EQ(result.error(), row.error);
        if (result.response) {
            EXPECT_TRUE(result.response->tooLarge);
            EXPECT_TRUE(result.response->data.isEmpty());
        } else {
            EXPECT_TRUE(result.download->file.isEmpty());
        }
        EXPECT_FALSE(partialFilesLeft());
        EXPECT_LT(result.ms, 5000);
        // A rise still at its initial -1 would mean that nothing was measured, and would pass the
        // next check unnoticed.
        EXPECT_GE(result.grewKiB, 0);
        // 16 MiB is also the endless download's ceiling, so a client that gathered that body in
        // memory would fail here.
        EXPECT_LT(result.grewKiB, 16 * 1024) << "the reply was taken in";
    }
}

TEST_F(UpdateClientTest, RepliesAtTheBoundsPassAndOneStepPastThemFails) {
    struct Row {
        const char* name;
        bool download;
        Reply reply;
        qint64 bytes;       // the body that comes when it passes
        std::string error;  // empty: it passes
    };
    // Far below the default ceiling, so that bodies on both sides of it stay small.
    constexpr qint64 kCeiling = 2 * kMiB;
    const Reply::Headers gzip{{"Content-Encoding", "gzip"}};
    const std::string downloadPast = "the download is larger than 2097152 bytes";
    // The header rows pass with 2 bytes, the "{}" body. The row with 101 lines stays at 60 KiB, so
    // only the line count can refuse it.
    const Row rows[] = {
        {"headers at the bound", false, headersOfSize(64 * 1024, 100), 2, {}},
        {"headers a byte past it", false, headersOfSize(64 * 1024 + 1, 100), 0, kHeadersPast},
        {"headers a line past it", false, headersOfSize(60 * 1024, 101), 0, kHeadersPast},
        {"a feed that inflates to the bound", false, Reply{200, gzipOfZeros(kMiB), gzip}, kMiB, {}},
        {"a feed that inflates a byte past it", false, Reply{200, gzipOfZeros(kMiB + 1), gzip}, 0,
         "the reply is larger than 1048576 bytes"},
        {"a download at the ceiling, its size unsaid", true, chunkedBody(kCeiling), kCeiling, {}},
        {"a download a byte past it, its size unsaid", true, chunkedBody(kCeiling + 1), 0,
         downloadPast},
        {"a download announced at the ceiling",
         true,
         Reply{200, QByteArray(kCeiling, 'a')},
         kCeiling,
         {}},
        {"a download announced a byte past it", true, Reply{200, QByteArray(kCeiling + 1, 'a')}, 0,
         downloadPast},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UpdateClient::Settings settings;
        settings.maxDownloadBytes = kCeiling;
        const Result result = fetch(row.reply, row.download, settings);
        EXPECT_EQ(result.error(), row.error);
        if (result.response) {
            // Headers past their bound set tooLarge just as an oversized body does.
            EXPECT_EQ(result.response->tooLarge, !row.error.empty());
            EXPECT_EQ(result.response->data.size(), row.bytes);
        } else if (row.error.empty()) {
            ASSERT_FALSE(result.download->file.isEmpty());
            EXPECT_EQ(qint64(fs::file_size(result.download->file.toStdString())), row.bytes);
            // A finished download is left for its receiver to delete. Doing so here means the
            // check below finds only what the client failed to clear.
            fs::remove(result.download->file.toStdString());
        }
        EXPECT_FALSE(partialFilesLeft());
    }
}

}  // namespace
