// mirl-host: the window into the simulated Mac, for people and tests.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "host/Frameworks.h"
#include "host/HostTools.h"
#include "host/Root.h"
#include "host/State.h"

namespace {

// The reference for the state file's shape: keep it in step with host::freshState().
constexpr const char* kUsage = R"(usage: mirl-host [--root DIR] COMMAND

The simulated Mac that Mirl Tove, MirlGuard and the tests share. Its root is DIR, else
$MIRL_HOST, else ${XDG_STATE_HOME:-~/.local/state}/mirl/host (--root also sets MIRL_HOST for
this process). <root>/Preferences holds the user defaults, <root>/state.json everything else.

Commands:
  show              the whole state as JSON
  get PATH          the value at PATH as JSON; exit status 1 when PATH names nothing
  set PATH VALUE    sets the value at PATH (missing object members are created on the way);
                    VALUE is JSON, so text goes in quotes: set power.source '"Battery Power"'
  reset             back to a fresh machine
  tool NAME ARGS    runs the stand-in of a system tool (killall, osascript, pmset) as the
                    platform layer does for /usr/bin/NAME; its exit status is the tool's
  power battery|ac  the Mac runs on battery or on mains power (power.source)
  help              this text

A PATH joins object keys with '.' and picks array elements with [N], for example
  nightShift.enabled  displays[0].backlight  filters.categories.4  missing.symbols

Exit status: 0 done; 1 get found nothing; 2 an unknown command, a malformed path, a VALUE that
is not JSON, a path through something that is not an object or array (or past an array's end),
or a root that cannot be read or written. Nothing is changed unless the exit status is 0.

The state file, key by key (a fresh machine has the values in brackets):
  hostUUID              this machine's host identifier
  displays[]            every display, in the order CoreGraphics lists them
    id                  its CGDirectDisplayID [1]
    name                [Built-in Display]
    builtin             CGDisplayIsBuiltin [true]
    online              listed by CGGetOnlineDisplayList [true]; the first online display is
                        the main display (CGMainDisplayID 0 when none is online)
    backlight           the DisplayServices brightness level, 0 to 1 [0.8]
    backlightReadable   false: DisplayServicesGetBrightness and ...SetBrightness answer a
                        non-zero status for this display (so do offline and unknown displays)
                        [true]
    screenNumber        the screen's "NSScreenNumber" (absent: the id); any value that is
                        not an integer: the screen has no number [absent]
    frame, visibleFrame the screen's frame and its frame less the menu bar and the Dock,
                        [x, y, width, height] with y growing upward [frame 0, 0, 1440, 900;
                        visibleFrame the frame]
    desktopPicture      the screen's desktop picture, a URL string [absent]
    scale               the screen's backing scale factor [absent: 1]
    asleep              the display sleeps (no ambient-light reading) [absent: false]
    modes[]             its display modes [absent: none]: width, height, pixelWidth,
                        pixelHeight, refresh (Hz), usable (for the desktop, [true]),
                        duplicateLowResolution ([false])
    currentMode         the current mode's index in modes [absent: no current mode]
    permanentMode       the mode to put back after a switch for this application only
  framebuffers[]        the I/O registry services, in registry order
    id                  the registry entry [4096]
    class               the class IOServiceMatching finds it by [IOMobileFramebufferAP]
    properties          its registry properties [enableDither true, uniformity2D true]; JSON
                        booleans, integers, reals, strings, arrays and objects are the
                        property-list kinds boolean, integer, real, string, array, dictionary
                        (1 is an integer, 1.0 a real)
  registryLookupFails   true: the service lookup itself fails [false]
  appearance            the system appearance [light], or "dark"
  filters               the MediaAccessibility display-filter preferences
    categories.N        category N enabled (absent: false) [1, 3, 4 false]; 1 the colour
                        filter, 3 reduce white point, 4 warmth
    types.N             the filter type of category N (absent: 0) [1: 1]; 1 grayscale,
                        16 single colour
    warmth              ...SetWarmthIntensity [0.0]
    reduceWhitePoint    ...SetReduceWhitePointIntensity [0.0]
    singleColorHue      ...SetSingleColorHue [0.0]
    singleColorIntensity  ...SetSingleColorIntensity [0.0]
    grayscaleIntensity  ...SetGrayscaleCorrectionIntensity [1.0]
  nightShift            Night Shift, through CoreBrightness's CBBlueLightClient
    enabled             [false]
    mode                the schedule mode, 0 = no schedule [0]
    strength            0 to 1 [0.5]
    statusValid         false: getBlueLightStatus: answers no [true]
  displayBrightnessAuto the system's automatic brightness, as CoreBrightness's
                        BrightnessSystemClient reports it (a boolean or number) [absent]
  missing               what this machine lacks; every open or lookup checks it afresh
    frameworks[]        framework paths that fail to open [none]
    symbols[]           symbol names no framework exports [none]
    classes[]           object classes that are not there [none]
    selectors[]         selectors no object answers [none]
    tools[]             system tool paths that fail to launch, e.g. "/usr/bin/killall"
                        [none]
  applications[]        running applications, beside this process (which is one while it has
                        a bundle identifier) [none]
    bundleIdentifier    e.g. "com.iristech.Iris"
    name                its localised name
    pid                 optional: the entry is reported while that process lives; without a
                        pid it is a simulated application, running (with pid 0) until removed
    activationPolicy    "regular", "accessory" or "prohibited" [regular]
  locked                the screen is locked [false]
  power.source          the power source [AC Power], or "Battery Power"; absent: no
                        power-source information
  power.batteryLessbright  pmset's "lessbright" on battery: 0 the display does not dim on
                        battery [1]
  pmset.runs            how often "pmset" ran [0]
  ambientLight          the ambient-light sensor
    sensor              the Mac has one [true]
    lux                 its reading in lux [200]; absent: no reading; a negative reading
                        reads as 0
  accessibility         other applications' windows, as the accessibility interface sees them
    trusted             this process may use the interface [true]
    applicationErrors   pid (as text) -> the status reading that application's AXWindows
                        gets [none]
    windows[]           [none]; each with
      pid, id           the owning process and the element's identity (not 0)
      number            the window number _AXUIElementGetWindow answers (absent: it fails)
      subrole, title    AXSubrole, AXTitle (e.g. "AXStandardWindow")
      position, size    AXPosition [x, y] (y growing downward), AXSize [w, h]
      minimized, fullScreen  AXMinimized, AXFullScreen
      errors            attribute -> the status every read and write of it gets, e.g.
                        {"AXSize": -25204}
      writeErrors       the same for writes only
      driftTo           [x, y]: where the application moves the window after the next
                        position write (once)
      unminimizeOnDockRestart  true: a Dock restart brings the minimised window back
  dock                  the running Dock
    autohide            its live auto-hide state (CoreDockSetAutoHideEnabled sets it; a restart
                        takes com.apple.dock's "autohide") [false]
    restarts            how often "killall Dock" restarted it [0]
  wallpaperAgent.restarts  how often "killall WallpaperAgent" restarted it; it then shows the
                        pictures of its store (<home>/Library/Application Support/
                        com.apple.wallpaper/Store/Index.plist: "Screens", display id -> URL,
                        else "Default", a URL)
  osascript             the scripting tool
    hangs               true: it never ends by itself [false]
    status              the exit status of the Dock auto-hide script [0]
    runs                how often it ran [0]

Files: the user's home is <root>/Users/user; the system's own files ("/System/...") are under
<root>/System.

The stand-in frameworks, at these paths:
)";

void printUsage() {
    std::cout << kUsage;
    for (const auto& framework : host::frameworks::all())
        std::cout << "  " << framework.path << "\n";
}

struct Failure {
    int status;
    std::string message;
};

[[noreturn]] void usageError(const std::string& message) {
    throw Failure{2, message + " (mirl-host help shows the usage)"};
}

void expectArgs(const std::vector<std::string>& args, std::size_t count, const char* form) {
    if (args.size() - 1 != count) usageError(std::string("usage: mirl-host ") + form);
}

// show and get read: a root that exists but cannot be read is an error, not a fresh machine.
void checkReadable() {
    namespace fs = std::filesystem;
    const fs::path root = host::root();
    std::error_code ec;
    auto status = fs::status(root, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (ec || !fs::is_directory(status))
        throw Failure{2, "root " + root.string() + " is not a directory"};
    const fs::path state = root / "state.json";
    if (::access(root.c_str(), R_OK | X_OK) != 0 ||
        (fs::exists(state, ec) && ::access(state.c_str(), R_OK) != 0))
        throw Failure{2, "cannot read " + state.string()};
}

void print(const host::Json& value) {
    std::cout << value.dump(2) << "\n";
}

int run(std::vector<std::string> args) {
    if (!args.empty() && args[0] == "--root") {
        if (args.size() < 2 || args[1].empty()) usageError("--root needs a directory");
        ::setenv("MIRL_HOST", args[1].c_str(), 1);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.empty()) usageError("no command");
    const std::string& command = args[0];
    if (command == "help" || command == "--help" || command == "-h") {
        printUsage();
        return 0;
    }
    if (command == "show") {
        expectArgs(args, 0, "show");
        checkReadable();
        print(host::read());
        return 0;
    }
    if (command == "get") {
        expectArgs(args, 1, "get PATH");
        checkReadable();
        auto value = host::get(args[1]);
        if (!value) throw Failure{1, "nothing at " + args[1]};
        print(*value);
        return 0;
    }
    if (command == "set") {
        expectArgs(args, 2, "set PATH VALUE");
        host::Json value = host::Json::parse(args[2], nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded())
            throw Failure{2, "VALUE is not JSON: " + args[2] + " (text goes in quotes, e.g. '\"" +
                                 args[2] + "\"')"};
        host::set(args[1], value);
        return 0;
    }
    if (command == "tool") {
        if (args.size() < 2) usageError("usage: mirl-host tool NAME ARGS...");
        return host::tools::run(args[1], std::vector<std::string>(args.begin() + 2, args.end()));
    }
    if (command == "power") {
        expectArgs(args, 1, "power battery|ac");
        if (args[1] != "battery" && args[1] != "ac")
            usageError("usage: mirl-host power battery|ac");
        host::set("power.source", args[1] == "battery" ? "Battery Power" : "AC Power");
        return 0;
    }
    if (command == "reset") {
        expectArgs(args, 0, "reset");
        host::reset();
        return 0;
    }
    usageError("unknown command \"" + command + "\"");
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Failure& failure) {
        std::cerr << "mirl-host: " << failure.message << "\n";
        return failure.status;
    } catch (const host::PathError& e) {
        std::cerr << "mirl-host: " << e.what() << "\n";
        return 2;
    } catch (const std::exception& e) {
        std::cerr << "mirl-host: " << e.what() << "\n";
        return 2;
    }
}
