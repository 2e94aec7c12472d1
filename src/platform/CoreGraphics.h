#pragma once
// CoreGraphics displays.
#include <cstdint>

namespace platform::cg {

using DirectDisplayID = std::uint32_t;
using Error = std::int32_t;
inline constexpr Error kSuccess = 0;
inline constexpr Error kIllegalArgument = 1001;

// CGGetOnlineDisplayList: with displays == nullptr, *count gets the number of online displays;
// otherwise up to maxDisplays ids are written and *count gets how many. Ids come in the order the
// system lists them (the main display first).
Error getOnlineDisplayList(std::uint32_t maxDisplays, DirectDisplayID* displays,
                           std::uint32_t* count);
// CGMainDisplayID: 0 when no display is online.
DirectDisplayID mainDisplayID();
// CGDisplayIsBuiltin.
bool displayIsBuiltin(DirectDisplayID display);

}  // namespace platform::cg
