/*
 * Checks the arguments of an I2C transfer, then forwards it to the service's virtual method and
 * returns its status unchanged.
 */
#include "platform/AVService.h"

namespace platform::av {

Return writeI2C(Service* service, std::uint32_t chipAddress, std::uint32_t dataAddress,
                const std::uint8_t* data, std::uint32_t size) {
    // A null buffer is accepted only with a size of 0.
    if (service == nullptr || (data == nullptr && size > 0)) return kBadArgument;
    return service->writeI2C(chipAddress, dataAddress, data, size);
}

Return readI2C(Service* service, std::uint32_t chipAddress, std::uint32_t offset,
               std::uint8_t* data, std::uint32_t size) {
    if (service == nullptr || (data == nullptr && size > 0)) return kBadArgument;
    return service->readI2C(chipAddress, offset, data, size);
}

}  // namespace platform::av
