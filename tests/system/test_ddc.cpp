/*
 * Drives the DDC calls against a scripted monitor and checks the bytes sent, the retries, the
 * pauses and the results. The fake takes its statuses and replies from queues and logs each
 * transfer with its time; the read test then walks that log in order, replaying the same statuses
 * to know which pause was due. The pauses are real time on a steady clock and are checked with
 * lower bounds alone, so a slow machine does not fail them. The packet checks and the calls
 * without a monitor need no fake.
 */
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "platform/AVService.h"
#include "system/DDC.h"

namespace DDC {
void PrintTo(const Reading& r, std::ostream* os) {
    *os << "(current " << r.current << ", maximum " << r.maximum << ")";
}
}  // namespace DDC

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using Reply = std::array<std::uint8_t, DDC::kReplySize>;

// A monitor's I2C channel that answers from a script and keeps every transfer.
class FakeMonitor : public platform::av::Service {
public:
    struct Transfer {
        bool isWrite;
        std::uint32_t chip;
        std::uint32_t address;
        // For a write the bytes sent; for a read zeros, of which just the count has meaning.
        Bytes bytes;
        Clock::time_point at;
    };
    struct Answer {
        platform::av::Return status;
        Reply reply;
    };

    std::deque<platform::av::Return> writeStatuses;  // empty: accepted
    std::deque<Answer> answers;                      // empty: the read fails
    std::vector<Transfer> transfers;

    platform::av::Return writeI2C(std::uint32_t chip, std::uint32_t address,
                                  const std::uint8_t* data, std::uint32_t size) override {
        // Logged before the status is chosen, so refused requests count as transfers too.
        transfers.push_back({true, chip, address, Bytes(data, data + size), Clock::now()});
        if (writeStatuses.empty()) return platform::av::kSuccess;
        const auto status = writeStatuses.front();
        writeStatuses.pop_front();
        return status;
    }
    platform::av::Return readI2C(std::uint32_t chip, std::uint32_t offset, std::uint8_t* data,
                                 std::uint32_t size) override {
        transfers.push_back({false, chip, offset, Bytes(size, 0), Clock::now()});
        // The caller's buffer is left untouched here, but the attempt is already in the log.
        if (answers.empty()) return platform::av::kBadArgument;
        const Answer answer = answers.front();
        answers.pop_front();
        // The reply is copied even when its status is a failure, so a well-formed reply can come
        // with a failed read and the status alone must cause its rejection. The smaller of the two
        // sizes bounds the copy.
        std::copy_n(answer.reply.begin(), std::min<std::size_t>(size, answer.reply.size()), data);
        return answer.status;
    }
};

// Takes the maximum before the current value, the reverse of DDC::Reading, which is written as
// current then maximum. Both are split high byte first: 0x1234 becomes 0x12, 0x34.
Reply reply(std::uint8_t opcode, std::uint8_t result, std::uint8_t code, int maximum, int current) {
    return {0x6E,
            0x88,
            opcode,
            result,
            code,
            0x00,
            std::uint8_t(maximum >> 8),
            std::uint8_t(maximum),
            std::uint8_t(current >> 8),
            std::uint8_t(current),
            0,
            0};
}

// Starts from 0x6E, which is the chip 0x37 shifted left by one, and 0x51, the address given to the
// transfer: both count in the checksum but are not in the packet. For 82 01 10 AC the start is
// 0x3F, the first three bytes turn it into 0xAC, and the last byte brings it to 0.
std::uint8_t ddcChecksum(const Bytes& packet) {
    std::uint8_t sum = 0x6E ^ 0x51;
    for (auto b : packet) sum ^= b;
    return sum;  // 0 when the packet's own checksum is right
}

TEST(DDC, RequestPackets) {
    const auto get = DDC::getRequest(DDC::brightnessCode);
    EXPECT_EQ(Bytes(get.begin(), get.end()), (Bytes{0x82, 0x01, 0x10, 0xAC}));
    const auto set = DDC::setRequest(DDC::brightnessCode, 50);
    EXPECT_EQ(Bytes(set.begin(), set.end()), (Bytes{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
    const auto high = DDC::setRequest(0x12, 0x0164);
    EXPECT_EQ(Bytes(high.begin(), high.end()), (Bytes{0x84, 0x03, 0x12, 0x01, 0x64, 0xCF}));
    for (int code = 0; code < 256; code += 17) {
        const auto g = DDC::getRequest(std::uint8_t(code));
        EXPECT_EQ(ddcChecksum(Bytes(g.begin(), g.end())), 0) << code;
        // code * 257 puts the same byte in both halves, 17 giving 0x1111, and reaches 0xFFFF at
        // 255, which still fits 16 bits.
        const auto s = DDC::setRequest(std::uint8_t(code), std::uint16_t(code * 257));
        EXPECT_EQ(ddcChecksum(Bytes(s.begin(), s.end())), 0) << code;
    }
}

TEST(DDC, ReadRetriesThreeTimes) {
    constexpr std::uint8_t code = DDC::brightnessCode;
    const FakeMonitor::Answer good{0, reply(0x02, 0x00, code, 100, 40)};
    const FakeMonitor::Answer unsupported{0, reply(0x02, 0x01, code, 100, 40)};
    const FakeMonitor::Answer maxZero{0, reply(0x02, 0x00, code, 0, 0)};
    const FakeMonitor::Answer otherOpcode{0, reply(0x03, 0x00, code, 100, 40)};
    const FakeMonitor::Answer otherCode{0, reply(0x02, 0x00, 0x12, 100, 40)};
    const FakeMonitor::Answer readFails{platform::av::kBadArgument,
                                        reply(0x02, 0x00, code, 100, 40)};
    const platform::av::Return refused = platform::av::kBadArgument;
    using Answers = std::deque<FakeMonitor::Answer>;
    using Statuses = std::deque<platform::av::Return>;

    struct Case {
        const char* name;
        Statuses writeStatuses;
        Answers answers;
        std::optional<DDC::Reading> expected;
        // A refused request is not followed by a read, so writes can exceed reads: one refusal and
        // then a clean reply make 2 writes and 1 read.
        int writes;
        int reads;
    };
    const Case cases[] = {
        {"clean reply", {}, {good}, DDC::Reading{40, 100}, 1, 1},
        {"big values",
         {},
         {{0, reply(0x02, 0x00, code, 0x1234, 0x0FED)}},
         DDC::Reading{0x0FED, 0x1234},
         1,
         1},
        {"unsupported code three times",
         {},
         {unsupported, unsupported, unsupported},
         std::nullopt,
         3,
         3},
        {"maximum 0 three times", {}, {maxZero, maxZero, maxZero}, std::nullopt, 3, 3},
        {"maximum 0 then a clean reply", {}, {maxZero, good}, DDC::Reading{40, 100}, 2, 2},
        {"wrong opcode, wrong code, then clean",
         {},
         {otherOpcode, otherCode, good},
         DDC::Reading{40, 100},
         3,
         3},
        {"read fails three times", {}, {readFails, readFails, readFails}, std::nullopt, 3, 3},
        {"refused request then clean", {refused}, {good}, DDC::Reading{40, 100}, 2, 1},
        {"every request refused", {refused, refused, refused}, {good}, std::nullopt, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto monitor = std::make_shared<FakeMonitor>();
        monitor->writeStatuses = c.writeStatuses;
        monitor->answers = c.answers;
        EXPECT_EQ(DDC::read({"A", monitor}, code), c.expected);

        int writes = 0, reads = 0;
        const FakeMonitor::Transfer* lastWrite = nullptr;
        bool lastWriteRefused = false;
        // A copy of the script, consumed in step with the logged writes because the monitor has
        // used up its own. Once it runs out, writes were accepted.
        Statuses statuses = c.writeStatuses;
        for (const auto& t : monitor->transfers) {
            EXPECT_EQ(t.chip, 0x37u);
            EXPECT_EQ(t.address, 0x51u);
            if (lastWrite != nullptr) {
                // 50 ms before every reply is read, 20 ms after every refused request.
                const auto gap = t.at - lastWrite->at;
                // For one refusal and then a clean reply the log is write, write, read: the second
                // write needs a gap of 20 ms, and the read 50 ms counted from that second write.
                const milliseconds need(t.isWrite ? (lastWriteRefused ? 20 : 0) : 50);
                EXPECT_GE(gap, need);
            }
            if (t.isWrite) {
                ++writes;
                EXPECT_EQ(t.bytes, (Bytes{0x82, 0x01, code, 0xAC}));
                lastWrite = &t;
                lastWriteRefused = !statuses.empty() && statuses.front() != 0;
                if (!statuses.empty()) statuses.pop_front();
            } else {
                ++reads;
                EXPECT_EQ(t.bytes.size(), DDC::kReplySize);
            }
        }
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(DDC, ReadWithoutServiceIsAbsent) {
    EXPECT_EQ(DDC::read({"none", nullptr}, DDC::brightnessCode), std::nullopt);
    EXPECT_FALSE(DDC::write({"none", nullptr}, 50, DDC::brightnessCode));
}

TEST(DDC, WriteSendsTwiceAndTakesEitherAcceptance) {
    const platform::av::Return refused = platform::av::kBadArgument;
    struct Case {
        platform::av::Return first, second;
        bool expected;
    };
    const Case cases[] = {
        {0, 0, true}, {refused, 0, true}, {0, refused, true}, {refused, refused, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " " << c.second);
        auto monitor = std::make_shared<FakeMonitor>();
        monitor->writeStatuses = {c.first, c.second};
        const auto start = Clock::now();
        EXPECT_EQ(DDC::write({"A", monitor}, 50, DDC::brightnessCode), c.expected);
        const auto elapsed = Clock::now() - start;
        // Two transfers are due even when the first was accepted. A wrong count ends the test,
        // since the indexing below relies on both.
        ASSERT_EQ(monitor->transfers.size(), 2u);
        for (const auto& t : monitor->transfers) {
            EXPECT_TRUE(t.isWrite);
            EXPECT_EQ(t.chip, 0x37u);
            EXPECT_EQ(t.address, 0x51u);
            EXPECT_EQ(t.bytes, (Bytes{0x84, 0x03, 0x10, 0x00, 0x32, 0x9A}));
        }
        EXPECT_GE(monitor->transfers[1].at - monitor->transfers[0].at, milliseconds(20));
        // 20 ms between the two sends plus 20 ms after the second, so the call returns no sooner
        // than 40 ms after it began.
        EXPECT_GE(elapsed, milliseconds(40));
    }
}

TEST(DDC, RestoreLevelsWithoutMonitorsKeepsEverything) {
    EXPECT_EQ(DDC::restoreLevels({}), DDC::Levels{});
    const DDC::Levels saved{{"A", 40}, {"B", 0}};
    // With no monitor to take them both levels come back, and a saved 0 is kept as a level rather
    // than dropped as absent.
    EXPECT_EQ(DDC::restoreLevels(saved), saved);
}

}  // namespace
