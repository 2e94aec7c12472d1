#pragma once
// An external monitor's own brightness over VESA DDC/CI, carried by the I2C channel of its
// audio-video service. The system finds no monitors itself; callers hand them in.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/AVService.h"

namespace DDC {

struct Monitor {
    std::string key;  // names the monitor in the saved-level dictionaries
    platform::av::ServiceRef service;
};

// VCP code of brightness, the only code the system uses.
inline constexpr std::uint8_t brightnessCode = 0x10;

// I2C addressing of every transfer: the display's DDC/CI address 0x6E in 7-bit form, and the
// host's source address.
inline constexpr std::uint32_t chipAddress = 0x37;
inline constexpr std::uint32_t dataAddress = 0x51;

inline constexpr std::size_t kReplySize = 12;

// Monitor key to the level it had before the system changed it.
using Levels = std::map<std::string, std::int64_t>;

struct Reading {
    int current = 0;
    int maximum = 0;
    friend bool operator==(const Reading&, const Reading&) = default;
};

// The request packets, checksum last (XOR of 0x6E, 0x51 and every byte before it).
std::array<std::uint8_t, 4> getRequest(std::uint8_t code);
std::array<std::uint8_t, 6> setRequest(std::uint8_t code, std::uint16_t value);
// A Get VCP Feature reply: nullopt when it is not a clean answer for `code` or its maximum is 0.
std::optional<Reading> parseReply(const std::array<std::uint8_t, kReplySize>& reply,
                                  std::uint8_t code);

// (current, maximum) of the feature, or nullopt after three failed attempts. Blocks: 20 ms after
// a refused request, 50 ms before each reply is read.
std::optional<Reading> read(const Monitor& monitor, std::uint8_t code);
// Sends the value twice, 20 ms apart; true when either transfer was accepted.
bool write(const Monitor& monitor, std::uint16_t value, std::uint8_t code);
// Puts saved levels back; the result is what is still to be put back. With no monitor to be
// found, nothing is written and the result is `saved` itself.
Levels restoreLevels(const Levels& saved);

}  // namespace DDC
