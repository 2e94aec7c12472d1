#pragma once
// Facts about the machine for the diagnostics report. On this platform they come from the
// machine itself (Linux), not from the simulated Mac: the operating-system version and the
// hardware model differ in kind from a Mac's ("Debian GNU/Linux 12 (bookworm), kernel 6.1.0"
// for "Version 14.2 (Build 23C64)", the DMI product name for "Mac14,2"). Never fails: an unknown
// fact reads as "unknown".
#include <string>

namespace platform::systeminfo {

// The process information's operating-system version string: os-release's PRETTY_NAME and the
// kernel release.
std::string operatingSystemVersionString();
// The "hw.model" value: the DMI product name, else the machine architecture.
std::string hardwareModel();

}  // namespace platform::systeminfo
