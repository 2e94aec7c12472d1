/*
 * Builds two descriptive strings from system files and uname(), moving to the next source when one
 * gives nothing. A file that cannot be read counts as an empty string, so callers test only for
 * emptiness.
 */
#include "platform/SystemInfo.h"

#include <sys/utsname.h>

#include <fstream>

namespace platform::systeminfo {
namespace {

std::string firstLine(const char* path) {
    std::ifstream file(path);
    std::string line;
    if (!file || !std::getline(file, line)) return "";
    while (!line.empty() && (line.back() == ' ' || line.back() == '\r')) line.pop_back();
    return line;
}

std::string prettyName() {
    std::ifstream file("/etc/os-release");
    std::string line;
    constexpr std::string_view key = "PRETTY_NAME=";
    while (std::getline(file, line)) {
        if (!line.starts_with(key)) continue;
        std::string value = line.substr(key.size());
        // The length test keeps a lone quote, which is both front and back, from making size() - 2
        // wrap around.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        return value;
    }
    return "";
}

}  // namespace

std::string operatingSystemVersionString() {
    std::string name = prettyName();
    struct utsname u {};
    const bool known = ::uname(&u) == 0;
    // Without a PRETTY_NAME this gives, say, "Linux, kernel 6.1.0".
    if (name.empty()) name = known ? u.sysname : "unknown";
    if (known) name += std::string(", kernel ") + u.release;
    return name;
}

std::string hardwareModel() {
    std::string model = firstLine("/sys/devices/virtual/dmi/id/product_name");
    if (!model.empty()) return model;
    struct utsname u {};
    if (::uname(&u) == 0) return u.machine;
    return "unknown";
}

}  // namespace platform::systeminfo
