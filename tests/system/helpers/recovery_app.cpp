// Acts as the application (bundle identifier "app.mirl.Screen") for the recovery tests:
//   recovery_app fontsmoothing-apply   switches font smoothing off and exits
//   recovery_app change-and-wait       captures the baseline, changes the display state, prints
//                                      "ready" and waits to be killed
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/Bundle.h"
#include "platform/Defaults.h"
#include "system/Domain.h"
#include "system/FontSmoothing.h"
#include "system/Recovery.h"
#include "system/SystemColor.h"

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    platform::bundle::setMainIdentifierForTesting(std::string(Domain::name));
    const std::string verb = argv[1];
    platform::Defaults standard = platform::Defaults::standard();

    if (verb == "fontsmoothing-apply") {
        FontSmoothing::apply(FontSmoothing::suite(), standard);
        return 0;
    }
    if (verb == "change-and-wait") {
        platform::Defaults d = Domain::open();
        auto onboarded = standard.object("onboarded");
        Recovery::saveBaseline(d, onboarded && plist::exactBool(*onboarded).value_or(false));
        SystemColor::apply({.red = true, .warmth = 0.6});
        SystemColor::setNightShift(0.8f);
        Recovery::disableDither(d);
        FontSmoothing::apply(FontSmoothing::suite(), standard);
        const char ready[] = "ready\n";
        if (write(STDOUT_FILENO, ready, std::strlen(ready)) < 0) return 1;
        for (;;) pause();
    }
    return 64;
}
