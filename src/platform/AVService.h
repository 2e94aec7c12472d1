#pragma once
// The I2C channel of a display's audio-video service (IOAVServiceWriteI2C / IOAVServiceReadI2C),
// which carries DDC/CI to an external monitor. The system has no way to find these services, so
// each monitor that would speak DDC/CI comes with its own Service object; the simulated Mac has no
// such monitors.
#include <cstdint>
#include <memory>

namespace platform::av {

using Return = std::int32_t;
inline constexpr Return kSuccess = 0;
inline constexpr Return kBadArgument = -536870206;  // kIOReturnBadArgument

class Service {
public:
    virtual ~Service() = default;
    // Writes size bytes to the device at chipAddress (7-bit), dataAddress being the first byte
    // of the transfer (the DDC/CI source address).
    virtual Return writeI2C(std::uint32_t chipAddress, std::uint32_t dataAddress,
                            const std::uint8_t* data, std::uint32_t size) = 0;
    // Reads size bytes from the device at chipAddress into data.
    virtual Return readI2C(std::uint32_t chipAddress, std::uint32_t offset, std::uint8_t* data,
                           std::uint32_t size) = 0;
};

using ServiceRef = std::shared_ptr<Service>;

// The two system calls: kBadArgument for a null service or buffer, else the service's status.
Return writeI2C(Service* service, std::uint32_t chipAddress, std::uint32_t dataAddress,
                const std::uint8_t* data, std::uint32_t size);
Return readI2C(Service* service, std::uint32_t chipAddress, std::uint32_t offset,
               std::uint8_t* data, std::uint32_t size);

}  // namespace platform::av
