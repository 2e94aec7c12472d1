/*
 * Builds DDC/CI packets, sends them over a monitor's I2C service and decodes the replies. read
 * goes through getRequest, a transfer, a wait and parseReply, and starts again from the request
 * when a step fails. write sends one sealed packet twice. Both block the calling thread while they
 * sleep.
 */
#include "system/DDC.h"

#include <chrono>
#include <thread>

namespace DDC {

namespace {

constexpr std::uint8_t kGetVCPFeature = 0x01;
constexpr std::uint8_t kSetVCPFeature = 0x03;
constexpr std::uint8_t kGetVCPReply = 0x02;
constexpr int kAttempts = 3;
constexpr auto kRetryWait = std::chrono::milliseconds(20);
constexpr auto kReplyWait = std::chrono::milliseconds(50);

// The DDC/CI checksum covers the destination (0x6E) and source (0x51) addresses as well.
template <std::size_t N>
void seal(std::array<std::uint8_t, N>& packet) {
    // The addresses are not in the packet array, so they seed the sum. For getRequest(0x10) it
    // runs 0x3F, 0xBD, 0xBC, 0xAC, and 0xAC is the last byte.
    std::uint8_t sum = 0x6E ^ 0x51;
    // Stops before the last byte, which is the checksum's own place.
    for (std::size_t i = 0; i + 1 < N; ++i) sum ^= packet[i];
    packet[N - 1] = sum;
}

}  // namespace

std::array<std::uint8_t, 4> getRequest(std::uint8_t code) {
    // The first byte is 0x80 plus the count of bytes between it and the checksum: two here, four
    // in setRequest.
    std::array<std::uint8_t, 4> packet{0x82, kGetVCPFeature, code, 0};
    seal(packet);
    return packet;
}

std::array<std::uint8_t, 6> setRequest(std::uint8_t code, std::uint16_t value) {
    // The value travels high byte first: 300 is 0x012C and goes out as 0x01, 0x2C.
    std::array<std::uint8_t, 6> packet{0x84,
                                       kSetVCPFeature,
                                       code,
                                       static_cast<std::uint8_t>(value >> 8),
                                       static_cast<std::uint8_t>(value & 0xFF),
                                       0};
    seal(packet);
    return packet;
}

std::optional<Reading> parseReply(const std::array<std::uint8_t, kReplySize>& reply,
                                  std::uint8_t code) {
    // The reply must carry the reply opcode, a zero result code and the requested code, so an
    // answer about another feature is not taken for this one.
    if (reply[2] != kGetVCPReply || reply[3] != 0x00 || reply[4] != code) return std::nullopt;
    const int maximum = (reply[6] << 8) | reply[7];
    const int current = (reply[8] << 8) | reply[9];
    // A zero maximum gives no scale to measure the current level against.
    if (maximum == 0) return std::nullopt;
    return Reading{current, maximum};
}

std::optional<Reading> read(const Monitor& monitor, std::uint8_t code) {
    platform::av::Service* service = monitor.service.get();
    const auto request = getRequest(code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (platform::av::writeI2C(service, chipAddress, dataAddress, request.data(),
                                   request.size()) != platform::av::kSuccess) {
            std::this_thread::sleep_for(kRetryWait);
            continue;
        }
        // The monitor needs time to prepare its answer.
        std::this_thread::sleep_for(kReplyWait);
        std::array<std::uint8_t, kReplySize> reply{};
        if (platform::av::readI2C(service, chipAddress, dataAddress, reply.data(), reply.size()) !=
            platform::av::kSuccess) {
            // The next attempt sends the request again instead of reading twice.
            continue;
        }
        if (auto reading = parseReply(reply, code)) return reading;
    }
    return std::nullopt;
}

bool write(const Monitor& monitor, std::uint16_t value, std::uint8_t code) {
    platform::av::Service* service = monitor.service.get();
    const auto packet = setRequest(code, value);
    // Sent twice: monitors often drop a single Set request.
    const bool first = platform::av::writeI2C(service, chipAddress, dataAddress, packet.data(),
                                              packet.size()) == platform::av::kSuccess;
    std::this_thread::sleep_for(kRetryWait);
    const bool second = platform::av::writeI2C(service, chipAddress, dataAddress, packet.data(),
                                               packet.size()) == platform::av::kSuccess;
    std::this_thread::sleep_for(kRetryWait);
    // True means that a transfer was accepted, not that the monitor took on the value.
    return first || second;
}

Levels restoreLevels(const Levels& saved) {
    // There is no way to find the monitors the levels belong to, so none is put back and every
    // level stays saved for a later try.
    return saved;
}

}  // namespace DDC
