// OSD's OSDManager: the system indicators. Nothing is drawn; every show is recorded
// (host/Calls.h) as "showImage:..." [image, display, priority, msecUntilFade, filled, total,
// locked].
#include <cstdint>
#include <type_traits>

#include "host/Calls.h"
#include "host/Frameworks.h"
#include "platform/Forms.h"

namespace host::frameworks {
namespace {

namespace forms = platform::forms;
using platform::objc::Id;
using platform::objc::SEL;

Id sharedManager(Id self, SEL) {
    return self;
}

void showImage(Id, SEL, std::int64_t image, std::uint32_t display, std::uint32_t priority,
               std::uint32_t msecUntilFade, std::uint32_t filled, std::uint32_t total,
               bool locked) {
    guarded(forms::kOSDShowImage, [&] {
        calls::record(forms::kOSDShowImage,
                      {image, display, priority, msecUntilFade, filled, total, locked});
    });
}

static_assert(std::is_same_v<decltype(&sharedManager), forms::OSDSharedManager>);
static_assert(std::is_same_v<decltype(&showImage), forms::OSDShowImage>);

}  // namespace

Framework osd() {
    return {forms::kOSDPath,
            {},
            {{forms::kOSDManagerClass,
              "NSObject",
              {{forms::kOSDSharedManager, reinterpret_cast<platform::objc::IMP>(&sharedManager)},
               {forms::kOSDShowImage, reinterpret_cast<platform::objc::IMP>(&showImage)}}}}};
}

}  // namespace host::frameworks
