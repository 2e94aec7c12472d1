// mirl-host: the window into the simulated Mac, for people and tests.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/Frameworks.h"
#include "host/HostTools.h"
#include "host/Limits.h"
#include "host/Root.h"
#include "host/StandInTools.h"
#include "host/State.h"
#include "host/Verbs.h"
#include "platform/Events.h"

namespace {

// 4 << 20 is 4194304 bytes, the 4 MiB of the text below. The text is a fixed literal, so changing
// either limit stops the build here until the text and this check are changed along with it.
static_assert(host::limits::kMaxDepth == 512 && host::limits::kMaxFileBytes == 4 << 20,
              "the usage text names these bounds");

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
  tool NAME ARGS... runs the system tool NAME (hdiutil, codesign, ditto, xattr, open,
                    killall, osascript, pmset) as the simulated Mac has it; its exit status is
                    the tool's. Images and signatures for tests and releases are made
                    with it:
                      tool hdiutil create -srcfolder DIR IMAGE
                      tool codesign --sign IDENTITY|- --force BUNDLE
  attach ID [NAME]  display ID comes online (a screen-layout change); a display not listed yet
                    is added at the end as an external display named NAME [External Display]
                    whose backlight cannot be read
  detach ID         display ID goes offline (it stays listed, as a closed lid or an unplugged
                    monitor the system still remembers); exit status 2 when it is not listed
  power battery|ac  the Mac runs on battery or on mains power (power.source)
  help              this text

Events, each counted under events.<verb> (see "events" below) so that a running Mirl Tove
delivers it:
  activate BUNDLE   BUNDLE becomes the frontmost application; it is added to applications[]
                    (without a pid) when no entry has that bundle identifier
  lock, unlock      the screen locks or unlocks ("com.apple.screenIsLocked" / "...Unlocked")
  sleep-screens     the screens go dark; wake-screens lights them
  sleep             the system sleeps; its screens go dark too (counted as sleep-screens as
                    well when they were lit)
  wake              the system wakes; the screens stay as they are (run wake-screens to light
                    them, as after a dark wake)
  appearance dark|light   the system appearance changes
  hotkey            Control-Option-Command-Escape is pressed
  reconfigure       the displays are reconfigured (each online display gets a callback with
                    the begin flag, then one without)
  clock             the time zone, the clock or the calendar day changes

A PATH joins object keys with '.' and picks array elements with [N], for example
  nightShift.enabled  displays[0].backlight  filters.categories.4  missing.symbols

Exit status: 0 done; 1 get found nothing; 2 an unknown command, a malformed path (or one of
more than 512 steps), a VALUE that is not JSON (or nests deeper than 512 levels), a path through
something that is not an object or array (or past an array's end), a change that would make the
state nest deeper than 512 levels or take more than 4 MiB, a display that is not listed, or a
root that cannot be read or written. Nothing is changed unless the exit status is 0; every
complaint is one line on standard error.

A state.json that is not a regular file, is larger than 4 MiB, nests deeper than 512 levels or
is not a JSON object reads as a fresh state; the next change keeps it aside as
state.json.corrupt-<UTC time>-<pid>.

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
  reduceMotion          the reduce-motion accessibility setting [false]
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
  frontmost             the bundle identifier of the frontmost application [null: none];
                        it is frontmost only while applications[] lists it
  processes[]           every process, for the process-information calls [none]
    pid                 its process id (entries without a valid one are not listed)
    path                its executable path (absent: the path cannot be read)
    startTime           when it started, seconds since 1970 (absent: no start time)
    A list that is not an array makes listing the processes fail.
  windows[]             the window list, front to back [none]; every field may be absent
    ownerPID            kCGWindowOwnerPID
    number              kCGWindowNumber
    layer               kCGWindowLayer; a layer below 0 is a desktop element
    alpha               kCGWindowAlpha
    bounds              kCGWindowBounds: X, Y, Width, Height
    onScreen            kCGWindowIsOnscreen (absent: off screen)
    A list that is not an array makes the window service answer nothing.
  locked                the screen is locked [false]; the session dictionary holds this value
                        under CGSSessionScreenIsLocked (absent: no such key)
  noSession             optional; true: there is no session dictionary at all
  screensAsleep         the screens sleep (CGDisplayIsAsleep for every display) [false]
  systemAsleep          the system sleeps [false]
  biometrics            Touch ID or a paired watch can be used (LocalAuthentication policies
                        1 and 4; policy 2, the password, always can) [true]
  events                how often each event verb above ran, by verb name [none yet]
  power.source          the power source [AC Power], or "Battery Power"; absent: no
                        power-source information
  power.batteryLessbright  pmset's "lessbright" on battery: 0 the display does not dim on
                        battery [1]
  pmset.runs            how often "pmset" ran [0]
  ambientLight          the ambient-light sensor
    sensor              the Mac has one [true]
    lux                 its reading in lux [200]; absent: no reading; a negative reading
                        reads as 0; no reading while the screens sleep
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
  loginItem             the main application's login item (SMAppService.mainApp)
    status              disabled, enabled, requiresApproval or notFound; anything else reads
                        as disabled [disabled]
    needsApproval       true: registering leaves the status at requiresApproval [false]
    registerFails       true: registering is refused (EPERM) and changes nothing [absent]
    unregisterFails     true: unregistering is refused (EPERM) and changes nothing [absent]
    settingsOpened      how often the Login Items pane of System Settings was opened [0]
  readOnlyVolumes[]     folders that lie on a read-only volume [absent: none]
  mounts[]              mount points of the attached disk images [absent: none]
  openedURLs[]          URLs the system was asked to open (the workspace, or open given no
                        bundle), oldest first [absent]
  tools.hang[]          tools that never finish, for tests [absent]
  tools.fail.NAME       text the tool NAME prints before it fails with status 1 [absent]
  tools.log             true: every tool run is appended to tools.runs[] as [NAME, ARGS...]

Files: the user's home is <root>/Users/user; the system's own files ("/System/...") are under
<root>/System.
Applications installed on the machine are bundles in <root>/Applications (NAME.app with
Contents/Info.plist: CFBundleIdentifier, CFBundleName, CFBundleIconFile naming an icon family
(NAME.icns, PNG entries) or a PNG in Contents/Resources); the workspace finds an application
there by its bundle identifier.

The stand-in frameworks, at these paths:
)";

// The literal ends in a heading for the framework paths, so the list printed from
// host::frameworks::all() completes it. Anything added to the end of kUsage would land between
// that heading and its list.
void printUsage() {
    std::cout << kUsage;
    for (const auto& framework : host::frameworks::all())
        std::cout << "  " << framework.path << "\n";
}

// Carries an exit status and its complaint from any depth up to main. It does not derive from
// std::exception, so main needs a handler of its own for it.
struct Failure {
    int status;
    std::string message;
};

// Being noreturn, it can end a function that must return a value, as it does at the end of run.
[[noreturn]] void usageError(const std::string& message) {
    throw Failure{2, message + " (mirl-host help shows the usage)"};
}

// args[0] is the command itself, so it is taken off the count: "get PATH" has size 2 and one
// argument. The vector must not be empty, or the unsigned subtraction would wrap; run makes sure
// of that before its first call.
void expectArgs(const std::vector<std::string>& args, std::size_t count, const char* form) {
    if (args.size() - 1 != count) usageError(std::string("usage: mirl-host ") + form);
}

// show and get read: a root that exists but cannot be read is an error, not a fresh machine.
void checkReadable() {
    namespace fs = std::filesystem;
    // host::read and host::get answer with a fresh state when the file cannot be read, which would
    // hide a wrong root or missing permissions. That is why show and get call this first.
    const fs::path root = host::root();
    std::error_code ec;
    auto status = fs::status(root, ec);
    // Not existing yet is fine: the machine is simply fresh. This test comes before the one on ec
    // because a missing path can set the error code too.
    if (status.type() == fs::file_type::not_found) return;
    if (ec || !fs::is_directory(status))
        throw Failure{2, "root " + root.string() + " is not a directory"};
    const fs::path state = root / "state.json";
    // The directory needs search permission as well as read permission, or state.json inside it
    // could not be reached. The file itself is tested only when it exists, since a root without
    // one is a fresh machine.
    if (::access(root.c_str(), R_OK | X_OK) != 0 ||
        (fs::exists(state, ec) && ::access(state.c_str(), R_OK) != 0))
        throw Failure{2, "cannot read " + state.string()};
}

// A display id: decimal digits within CGDirectDisplayID's 32 bits.
std::uint32_t displayId(const std::string& text) {
    // The largest id, 4294967295, has ten digits, so the length limit keeps std::stoull from
    // overflowing and throwing. The digit test refuses the signs and leading spaces that
    // std::stoull would accept. Leading zeros pass within the limit: "0000000001" is 1, but with
    // one more zero it is refused.
    if (text.empty() || text.size() > 10 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        usageError("ID must be a display id (decimal digits): " + text);
    const unsigned long long value = std::stoull(text);
    // Ten digits can still exceed 32 bits: 4294967296 gets this far and is refused here, before
    // the cast would turn it into 0.
    if (value > 0xFFFFFFFFull) usageError("ID is out of range: " + text);
    return static_cast<std::uint32_t>(value);
}

// Sets display `id` online or offline; attaching adds a display that is not listed. Whether the
// display is (now) listed.
bool setOnline(host::Json& state, std::uint32_t id, bool online, const std::string& name) {
    // On an object, operator[] inserts null for a missing key, so null below means that no list
    // exists yet. A value of any other kind is refused rather than overwritten.
    host::Json& displays = state["displays"];
    if (!displays.is_array()) {
        if (!displays.is_null()) throw host::PathError("displays is not an array");
        displays = host::Json::array();
    }
    for (auto& entry : displays) {
        // is_object is asked first because value() throws on anything else. An entry without an id
        // yields null, which equals no number. The search stops at the first match, so a later
        // entry with the same id keeps its setting.
        if (entry.is_object() && entry.value("id", host::Json()) == host::Json(id)) {
            // Only the online flag changes. Attaching a display that is already listed keeps its
            // stored name and backlight, even when a NAME was given.
            entry["online"] = online;
            return true;
        }
    }
    // Detaching never adds an entry; the caller turns this false into exit status 2.
    if (!online) return false;
    // The entry goes at the end because the order of the list matters: the first online display is
    // the main one, so a new display does not take that place from one already online. The
    // backlight value is stored, but backlightReadable false marks it as not to be read.
    displays.push_back({{"id", id},
                        {"name", name},
                        {"builtin", false},
                        {"online", true},
                        {"backlight", 1.0},
                        {"backlightReadable", false}});
    return true;
}

// dump(2) indents by two spaces per level; show and get share it, so both print a value in the
// same layout.
void print(const host::Json& value) {
    std::cout << value.dump(2) << "\n";
}

// Takes the arguments without the program name and handles the first command that matches. It
// returns 0, or a tool's own status, and reports every refusal by throwing. The vector is a copy
// because --root is cut out of it.
int run(std::vector<std::string> args) {
    // Recognised only as the first argument; after a command it is an ordinary argument. The
    // directory goes into the environment, so it has to be set before anything asks for the root.
    // The last argument of setenv, 1, lets it replace a MIRL_HOST that was inherited.
    if (!args.empty() && args[0] == "--root") {
        if (args.size() < 2 || args[1].empty()) usageError("--root needs a directory");
        ::setenv("MIRL_HOST", args[1].c_str(), 1);
        // Both words go, so that the command is args[0] again: "--root DIR get PATH" becomes "get
        // PATH".
        args.erase(args.begin(), args.begin() + 2);
    }
    // From here on args has at least one element, which the reference below and the subtraction in
    // expectArgs rely on.
    if (args.empty()) usageError("no command");
    // A reference into args, so args must not be changed from here on.
    const std::string& command = args[0];
    // Answered before any state is touched, so the usage shows even when the root is unusable.
    // Extra arguments are ignored.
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
        // The test is on the optional, not on the JSON inside it: a stored false is printed and
        // gives status 0. Status 1 is kept for this case, so a script can tell an absent value
        // from a malformed path, which arrives as a PathError and ends with 2.
        if (!value) throw Failure{1, "nothing at " + host::quoted(args[1])};
        print(*value);
        return 0;
    }
    if (command == "set") {
        expectArgs(args, 2, "set PATH VALUE");
        // Has to come before the parse, because the parsed value is copied and printed by code
        // that recurses. It measures VALUE by itself, not the depth it reaches once placed at
        // PATH.
        if (!host::withinDepth(args[2]))
            throw Failure{2, "VALUE nests deeper than " + std::to_string(host::limits::kMaxDepth) +
                                 " levels"};
        // With exceptions off, bad text gives a discarded value instead of a parse_error, so the
        // complaint can show the input and explain the quoting.
        host::Json value = host::Json::parse(args[2], nullptr, /*allow_exceptions=*/false);
        if (value.is_discarded()) {
            // quoted() adds the outer quotes and escapes or shortens what is inside. For the input
            // Battery the two sides match, and the message suggests '"Battery"', which can be
            // typed as it stands. Text with a line break or of more than 60 bytes does not match,
            // and a suggestion made from it would not be the caller's value.
            const std::string shown = host::quoted(args[2]);
            // The example only where the value shows as it is.
            const bool asIs = shown == "\"" + args[2] + "\"";
            throw Failure{2, "VALUE is not JSON: " + shown + " (text goes in quotes" +
                                 (asIs ? ", e.g. '" + shown + "')" : ")")};
        }
        host::set(args[1], value);
        return 0;
    }
    if (command == "tool") {
        // NAME must be there before the copy below, which starts two elements in.
        if (args.size() < 2) usageError("usage: mirl-host tool NAME ARGS...");
        // Tools implemented outside the common runner, passed to it by name and function. A
        // further tool of this kind needs a row here.
        static constexpr host::tools::Extra platformTools[] = {
            {"killall", host::tools::killall},
            {"osascript", host::tools::osascript},
            {"pmset", host::tools::pmset}};
        // Leaves out "tool" and NAME. With no further arguments the range is empty, and so is the
        // vector.
        const std::vector<std::string> toolArgs(args.begin() + 2, args.end());
        // The tool's status is passed on as it is, so for this command 1 or 2 can come from the
        // tool instead of having the meanings the usage gives them.
        return host::tools::run(args[1], toolArgs, std::cout, std::cerr, platformTools);
    }
    if (command == "power") {
        expectArgs(args, 1, "power battery|ac");
        // The short words are accepted exactly as written, in lower case. They are translated
        // below into the longer strings kept in the state, so a typing error cannot end up there
        // as an unknown power source.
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
    // Both directions share one path and differ in the flag given to setOnline and in the optional
    // NAME.
    if (command == "attach" || command == "detach") {
        const bool attach = command == "attach";
        // The argument count varies, so expectArgs does not fit. Counting the command, attach
        // takes 2 or 3 elements and detach exactly 2.
        if (args.size() < 2 || args.size() > (attach ? 3u : 2u))
            usageError(attach ? "usage: mirl-host attach ID [NAME]" : "usage: mirl-host detach ID");
        // Parsed before the update, so a bad id is refused without taking the lock on the state.
        const auto id = displayId(args[1]);
        // Three elements can only mean attach here, since detach with a name was refused above.
        // For detach the name is passed along but not used.
        const std::string name = args.size() == 3 ? args[2] : "External Display";
        bool found = false;
        // The callback returns nothing, so the result comes out through the captured found. The
        // search and the change happen in the same locked update, so no other process can alter
        // the list between them.
        host::update([&](host::Json& state) { found = setOnline(state, id, attach, name); });
        // Only detach gets here with found false, as attaching adds what it does not find.
        if (!found) throw Failure{2, "no display " + args[1]};
        return 0;
    }
    namespace ev = platform::events;
    // The two event verbs that take an argument are handled apart; the table further down holds
    // functions without parameters.
    if (command == ev::kActivate) {
        expectArgs(args, 1, "activate BUNDLE");
        // The verb refuses an empty identifier too, with std::invalid_argument. Checking here
        // first gives the complaint that points to the help text; the exit status is 2 either way.
        if (args[1].empty()) usageError("activate needs a bundle identifier");
        host::verbs::activate(args[1]);
        return 0;
    }
    if (command == ev::kAppearance) {
        expectArgs(args, 1, "appearance dark|light");
        // Repeats the verb's own check so that the caller sees the usage form. A new appearance
        // would have to be allowed in both places.
        if (args[1] != "dark" && args[1] != "light")
            usageError("usage: mirl-host appearance dark|light");
        host::verbs::appearance(args[1]);
        return 0;
    }
    // Maps each event name to its verb. The names are the constants that the verbs count under, so
    // the command and its counter cannot drift apart. A new event without an argument needs only a
    // row here, besides its verb and its usage text.
    static const std::pair<const char*, void (*)()> events[] = {
        {ev::kLock, host::verbs::lock},
        {ev::kUnlock, host::verbs::unlock},
        {ev::kScreensSleep, host::verbs::sleepScreens},
        {ev::kScreensWake, host::verbs::wakeScreens},
        {ev::kSleep, host::verbs::sleep},
        {ev::kWake, host::verbs::wake},
        {ev::kHotKey, host::verbs::hotKey},
        {ev::kReconfigure, host::verbs::reconfigure},
        {ev::kClock, host::verbs::clock},
    };
    for (const auto& [name, verb] : events) {
        if (command != name) continue;
        // The name doubles as the usage form, because these commands take nothing more: "lock now"
        // answers "usage: mirl-host lock".
        expectArgs(args, 0, name);
        verb();
        return 0;
    }
    // Reached when neither a branch nor the table matched. The command is outside input, so it is
    // shown quoted and shortened.
    usageError("unknown command " + host::quoted(command));
}

// Every complaint is one line of bounded length, whatever the input or the root's name held.
void complain(std::string_view message) {
    // The cut is made before escaping, so it counts input bytes: a message of 1200 bytes shows its
    // first 1000 and then "...". A control character may grow to four characters as \xNN, so the
    // printed line can be longer than the limit but stays bounded. For a shorter message substr
    // simply takes all of it.
    constexpr std::size_t kLongest = 1000;
    std::cerr << "mirl-host: " << host::oneLine(message.substr(0, kLongest))
              << (message.size() > kLongest ? "..." : "") << "\n";
}

}  // namespace

// The only place where a complaint becomes an exit status. Failure brings its own; any
// std::exception, such as host::PathError for a bad path or std::length_error for a state grown
// too large, ends with 2. Code below can therefore throw without printing anything itself.
int main(int argc, char** argv) {
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const Failure& failure) {
        complain(failure.message);
        return failure.status;
    } catch (const std::exception& e) {
        complain(e.what());
        return 2;
    }
}
