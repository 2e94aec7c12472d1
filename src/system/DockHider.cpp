/*
 * Hides the Dock or gives it a fixed height by writing its preferences and restarting it, and
 * undoes either. Both ways first save the user's values in one dictionary, which the undo reads
 * and removes; layout entries in it mark the fixed-height mode. Two follow-up loops ask the guard
 * program for the outcome, one for hiding and one for the height. The guard runs in the background
 * because reading its output blocks, and the answer goes back to the main thread, where state is
 * read and changed. A count handed from step to step ends each loop.
 */
#include "system/DockHider.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/Bundle.h"
#include "platform/CFPreferences.h"
#include "platform/Screens.h"
#include "platform/Task.h"
#include "system/Timing.h"

namespace DockHider {
namespace {

namespace cfprefs = platform::cfprefs;
namespace ax = platform::ax;
using platform::Task;
using plist::Dict;
using plist::Value;

constexpr const char* kAutohide = "autohide";
constexpr const char* kDelay = "autohide-delay";
constexpr const char* kTilesize = "tilesize";
constexpr const char* kOrientation = "orientation";
constexpr const char* kMagnification = "magnification";
constexpr const char* kKillall = "/usr/bin/killall";
constexpr const char* kOsascript = "/usr/bin/osascript";

// Process-wide state of the check cycle; main thread only.
bool checkingNow = false;
// Minus infinity lies before every clock reading, so the first scheduled check is not held back.
double nextCheck = -std::numeric_limits<double>::infinity();

// Guards locator, which may be replaced on one thread while another looks up the guard.
std::mutex locatorMutex;
std::function<std::optional<GuardPath>()> locator;

std::optional<Value> dockValue(const char* key) {
    return cfprefs::copyValue(key, dockDomain, cfprefs::Host::Any);
}
void writeDock(const char* key, std::optional<Value> value) {
    cfprefs::setValue(key, value, dockDomain, cfprefs::Host::Any);
}
void syncDock() {
    cfprefs::synchronize(dockDomain, cfprefs::Host::Any);
}

// Booleans and numbers read with the settings store's exact-conversion rule.
std::optional<bool> dockBoolValue(const char* key) {
    auto v = dockValue(key);
    return v ? plist::exactBool(*v) : std::nullopt;
}
bool dockBool(const char* key) {
    return dockBoolValue(key).value_or(false);
}
std::optional<double> dockNumber(const char* key) {
    auto v = dockValue(key);
    return v ? plist::exactReal(*v) : std::nullopt;
}
bool delayIsHidden() {
    // An unreadable delay is an empty optional, which never equals a number, so it counts as not
    // hidden.
    return dockNumber(kDelay) == hiddenDelay;
}

// An entry that is no dictionary counts as absent, so savePrefs writes over it.
std::optional<Dict> savedCopy(const platform::Defaults& defaults) {
    auto v = defaults.object(savedKey);
    if (!v || !v->asDict()) return std::nullopt;
    return *v->asDict();
}

const Value* field(const Dict& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? nullptr : &it->second;
}
std::optional<double> numberField(const Dict& dict, const char* key) {
    const Value* v = field(dict, key);
    return v ? plist::exactReal(*v) : std::nullopt;
}

// The caller's handler at the given moments; a caller may hand in none.
void callAt(std::initializer_list<double> moments, const Handler& onChange) {
    for (double moment : moments)
        Timing::afterOnMain(moment, [onChange] {
            if (onChange) onChange();
        });
}

void settle(const Handler& onChange) {
    // All four delays count from this call, not from one another. The Dock's return after a
    // restart has no fixed moment, so the handler is called several times over 4 s.
    callAt({0.5, 1.2, 2.5, 4.0}, onChange);
}

// The hide's repeating half-second tick, 30 times.
void tick(Handler onChange, int left) {
    Timing::afterOnMain(0.5, [onChange, left] {
        if (onChange) onChange();
        // The next tick is scheduled only after the handler has run. Starting with 30, the tick
        // with left at 1 is the last, about 15 s in.
        if (left > 1) tick(onChange, left - 1);
    });
}

// Runs the guard with one argument, standard output read to its end, standard error dropped.
std::optional<std::pair<int, std::string>> runGuardProgram(const GuardPath& guard,
                                                           const char* argument) {
    Task task = Task::launch(guard.string(), {argument}, Task::Stream::Pipe, Task::Stream::Null);
    if (!task.launched()) return std::nullopt;
    // The output is read before waiting: a program that fills the pipe would otherwise block on
    // its write, and the wait would never end.
    std::string output = task.readOutputToEnd();
    const int status = task.waitUntilExit();
    return std::pair{status, std::move(output)};
}

}  // namespace

std::optional<GuardPath> guardLocation() {
    // The locator is copied under the lock and called after its release, so one that itself calls
    // setGuardLocator cannot deadlock.
    std::function<std::optional<GuardPath>()> find;
    {
        std::lock_guard lock(locatorMutex);
        find = locator;
    }
    // An answer of nullopt from an installed locator is final; the bundle is not searched after
    // it.
    if (find) return find();
    return platform::bundle::auxiliaryExecutable(guardName);
}

void setGuardLocator(std::function<std::optional<GuardPath>()> newLocator) {
    std::lock_guard lock(locatorMutex);
    locator = std::move(newLocator);
}

// The first copy wins. While a dictionary is stored, later calls leave it alone, so values written
// by this code are not recorded as the user's own.
void savePrefs(platform::Defaults defaults) {
    if (savedCopy(defaults)) return;
    auto delay = dockValue(kDelay);
    auto seconds = delay ? plist::exactReal(*delay) : std::nullopt;
    // The dictionary stored in this case has no delay entry, which restore treats like a saved -1.
    if (seconds == hiddenDelay) {
        // Hidden by an earlier run that was never undone: its earlier state is unknown.
        defaults.set(savedKey, Dict{{"autohide", false}});
        return;
    }
    // A number is kept in the form the user had it (an integer stays an integer).
    Value savedDelay = Value(std::int64_t{-1});
    // The -1 stays for a delay that is absent or unreadable. A value of another kind that still
    // converts to a number is saved as that number.
    if (seconds) {
        const bool number =
            delay->kind() == plist::Kind::Integer || delay->kind() == plist::Kind::Real;
        savedDelay = number ? *delay : Value(*seconds);
    }
    defaults.set(savedKey, Dict{{"autohide", dockBool(kAutohide)}, {"delay", savedDelay}});
}

// A numeric "tilesize" entry is the sign that reserveSpace has recorded a layout; without it
// nothing is written. This changes preferences only, so after true the caller has to restart the
// Dock for the layout to show.
bool restoreLayout(platform::Defaults defaults) {
    auto saved = savedCopy(defaults);
    if (!saved) return false;
    auto tile = numberField(*saved, "tilesize");
    if (!tile) return false;
    // A saved 48 goes back as 48; a saved -1 stands for a size that could not be read and goes
    // back as no value.
    writeDock(kTilesize, *tile > 0 ? std::optional<Value>(*tile) : std::nullopt);
    const Value* orientation = field(*saved, "orientation");
    const std::string* edge = orientation ? orientation->asString() : nullptr;
    writeDock(kOrientation, edge && !edge->empty() ? std::optional<Value>(*edge) : std::nullopt);
    const Value* magnification = field(*saved, "magnification");
    // Three states in one integer: 1 is on, 0 is off, and -1, also used for a missing entry,
    // writes no value.
    const std::int64_t magnify =
        magnification ? plist::exactInteger(*magnification).value_or(-1) : -1;
    writeDock(kMagnification, magnify < 0 ? std::nullopt : std::optional<Value>(magnify == 1));
    // Without these entries a second call returns false and a pending reserveMargin stops. The
    // auto-hide and delay entries stay for restore.
    saved->erase("tilesize");
    saved->erase("orientation");
    saved->erase("magnification");
    defaults.set(savedKey, *saved);
    syncDock();
    return true;
}

std::vector<ax::Element> collectMinimized(
    const std::vector<platform::workspace::RunningApplication>& applications) {
    std::vector<ax::Element> minimized;
    for (const auto& application : applications) {
        const ax::Element app = ax::createApplication(application.pid);
        // Limits how long an application that does not respond can hold up the loop.
        ax::setMessagingTimeout(app, 0.25f);
        auto reading = ax::copyAttributeValue(app, ax::kWindows);
        auto* windows =
            reading.value ? std::get_if<std::vector<ax::Element>>(&*reading.value) : nullptr;
        if (!windows) continue;
        for (const ax::Element& window : *windows)
            if (ax::readBool(window, ax::kMinimized) == true) minimized.push_back(window);
    }
    return minimized;
}

// Polls the windows every 0.15 s and minimises again those found open after the Dock's restart. It
// ends when every window is finished or after 4 s, and blocks its thread meanwhile.
void keepMinimized(const std::vector<ax::Element>& windows) {
    const std::size_t n = windows.size();
    std::vector<bool> done(n, false), reminimized(n, false);
    std::vector<int> readings(n, 0);
    std::size_t doneCount = 0;
    const double start = Timing::now();
    auto finish = [&](std::size_t i) {
        done[i] = true;
        ++doneCount;
    };
    while (doneCount < n) {
        if (Timing::now() - start >= 4.0) return;
        Timing::sleep(0.15);
        for (std::size_t i = 0; i < n; ++i) {
            if (done[i]) continue;
            auto reading = ax::copyAttributeValue(windows[i], ax::kMinimized);
            if (reading.error != ax::kSuccess) {
                finish(i);  // the window is gone
                continue;
            }
            auto* minimized = std::get_if<bool>(&*reading.value);
            if (minimized && *minimized) {
                readings[i] += 1;
                // A window that had to be minimised again is finished at its fourth minimised
                // reading in a row, because each open reading sets the count back to 0. One never
                // seen open is finished at the first minimised reading more than 2 s after the
                // start.
                if (reminimized[i] ? readings[i] > 3 : Timing::now() - start > 2.0) finish(i);
            } else {
                reminimized[i] = true;
                readings[i] = 0;
                ax::setAttributeValue(windows[i], ax::kMinimized, true);
            }
        }
    }
}

void restartDock(bool waitForWindows) {
    std::vector<ax::Element> minimized;
    // The windows are collected before the restart; afterwards some may already be open and would
    // be missed. Without accessibility permission the list stays empty and the Dock is simply
    // restarted.
    if (ax::isProcessTrusted()) {
        std::vector<platform::workspace::RunningApplication> regular;
        for (auto& app : platform::workspace::runningApplications())
            if (app.activationPolicy == platform::workspace::ActivationPolicy::Regular)
                regular.push_back(std::move(app));
        minimized = collectMinimized(regular);
    }
    {
        Task killall =
            Task::launch(kKillall, {"Dock"}, Task::Stream::Inherit, Task::Stream::Inherit);
        if (killall.launched()) killall.waitUntilExit();
    }
    if (minimized.empty()) return;
    if (waitForWindows) {
        // Holds the caller for up to about 4 s, until the windows have settled; the other branch
        // works on its own copy of the list in the background.
        keepMinimized(minimized);
    } else {
        Timing::inBackground([minimized] { keepMinimized(minimized); });
    }
}

bool setAutoHide(bool on) {
    auto set = CoreDock::setAutoHide();
    if (set) set(on);
    return set != nullptr;
}

bool reassertAutoHide(bool on) {
    auto set = CoreDock::setAutoHide();
    if (!set) return false;
    // The Dock notices a change only: from the state it already has, go through the other one.
    if (auto get = CoreDock::getAutoHide(); get && get() == on) {
        set(!on);
        // Gives the Dock time to notice the first switch before the second; the calling thread
        // sleeps through it. Without a get function the state is unknown, and the wanted value is
        // set directly.
        Timing::sleep(0.15);
    }
    set(on);
    return true;
}

bool setAutohideByScript() {
    Task script =
        Task::launch(kOsascript, {"-e", autohideScript}, Task::Stream::Null, Task::Stream::Null);
    if (!script.launched()) return false;
    const double start = Timing::now();
    // Polled instead of waited for, so a script that is held up, for instance by the system's
    // permission prompt, costs about 3 s at most.
    while (script.isRunning()) {
        if (Timing::now() - start >= 3.0) {
            script.terminate();
            return false;
        }
        Timing::sleep(0.02);
    }
    // The script has already ended here, so this only fetches its exit status.
    return script.waitUntilExit() == 0;
}

void hide(Handler onChange) {
    const bool autohide = dockBool(kAutohide);
    const auto delay = dockNumber(kDelay);
    platform::Defaults standard = platform::Defaults::standard();
    savePrefs(standard);
    const bool layoutRestored = restoreLayout(standard);

    // A layout just put back needs the restart even when the delay is already 1000. With that
    // delay, auto-hide on and no layout to put back, neither branch runs and only the check at the
    // end follows.
    if (layoutRestored || delay != hiddenDelay) {
        writeDock(kAutohide, Value(true));
        writeDock(kDelay, Value(hiddenDelay));
        syncDock();
        restartDock(false);
        Timing::afterOnMain(1.5, [] { reassertAutoHide(true); });
        tick(onChange, 30);
    } else if (!autohide) {
        // Hidden before, but auto-hide was switched off since: bring it back.
        if (!setAutoHide(true)) {
            bool seen = false;
            if (setAutohideByScript()) {
                // The script's change may reach the preferences late, so they are synchronised and
                // read up to 10 times, about half a second in all. If auto-hide still does not
                // show, the preference is written directly and the Dock restarted.
                for (int i = 0; i < 10 && !seen; ++i) {
                    syncDock();
                    seen = dockBool(kAutohide);
                    if (!seen) Timing::sleep(0.05);
                }
            }
            if (!seen) {
                writeDock(kAutohide, Value(true));
                syncDock();
                restartDock(false);
            }
        }
        callAt({0.4, 0.9, 1.6, 3.0}, onChange);
    }
    // Scheduled in every case, after the restart or switch has had time to work; it does nothing
    // if a check cycle is already running.
    Timing::afterOnMain(3.0, [onChange] { checkNow(onChange); });
}

void restore(platform::Defaults defaults) {
    // Read before the delay is written back below, since that write changes the answer.
    const bool hidden = delayIsHidden();
    // A Dock that is hidden without a saved copy is still brought back, with auto-hide off as the
    // assumed earlier state.
    if (!savedCopy(defaults) && !hidden) return;
    const bool layoutRestored = restoreLayout(defaults);
    const Dict saved = savedCopy(defaults).value_or(Dict{{"autohide", false}});
    const Value* autohideField = field(saved, "autohide");
    const bool savedAutohide = autohideField && plist::exactBool(*autohideField).value_or(false);
    const Value* delayField = field(saved, "delay");
    const double savedDelay = delayField ? plist::exactReal(*delayField).value_or(-1) : -1;
    // With the entry gone, the next savePrefs records the Dock's state afresh.
    defaults.remove(savedKey);
    defaults.synchronize();

    // Only a delay of 1000 is replaced. If the user has since chosen 0.2, that stays, whatever was
    // saved.
    if (hidden) {
        std::optional<Value> delay;
        if (savedDelay >= 0) {
            // delayField cannot be null here: a missing entry gives a savedDelay of -1.
            const bool number = delayField->kind() == plist::Kind::Integer ||
                                delayField->kind() == plist::Kind::Real;
            delay = number ? *delayField : Value(savedDelay);
        }
        writeDock(kDelay, delay);
    }
    const auto current = dockBoolValue(kAutohide);
    // An absent auto-hide value counts as off, so it differs only from a saved true. When nothing
    // differs and nothing else was changed, the Dock is spared a restart.
    const bool differs = current ? *current != savedAutohide : savedAutohide;
    if (!hidden && !layoutRestored && !differs) return;

    // Written and synchronised before the restart, because the Dock reads its preferences when it
    // starts.
    writeDock(kAutohide, Value(savedAutohide));
    syncDock();
    restartDock(true);
    if (savedAutohide) {
        Timing::sleep(1.5);
        reassertAutoHide(true);
    }
}

bool checking() {
    return checkingNow;
}

bool checkAnswer(int status, const std::string& output) {
    // An invalid first byte decodes to a replacement character, never to "0".
    return status == 0 && !output.empty() && output[0] == '0';
}

void checkNow(Handler onChange) {
    if (checkingNow) return;
    auto guard = guardLocation();
    // Tested before the flag is set; a missing guard would otherwise leave the flag on and stop
    // every later check.
    if (!guard) return;
    checkingNow = true;
    // A count of 2 allows two nudges: the checks at 2 and 1 may each lead to one, and the check at
    // 0 only ends the cycle.
    checkLater(*guard, 2, std::move(onChange));
}

void scheduleCheck(Handler onChange) {
    if (checkingNow) return;
    const double now = Timing::now();
    if (now < nextCheck) return;
    // Only calls that get past both tests above move the limit. A check started directly through
    // checkNow does not count towards the 30 s.
    nextCheck = now + 30;
    checkNow(std::move(onChange));
}

void checkLater(GuardPath guard, int count, Handler onChange) {
    Timing::inBackground([guard = std::move(guard), count, onChange = std::move(onChange)] {
        runCheck(guard, count, onChange);
    });
}

void runCheck(GuardPath guard, int count, Handler onChange) {
    auto ran = runGuardProgram(guard, "--dock-check");
    // A guard that could not be started counts as "no nudge needed". The result still goes to
    // afterCheck, the only place that clears the checking flag.
    const bool answer = ran && checkAnswer(ran->first, ran->second);
    Timing::afterOnMain(0,
                        [answer, count, onChange = std::move(onChange), guard = std::move(guard)] {
                            afterCheck(answer, count, onChange, guard);
                        });
}

void afterCheck(bool answer, int count, Handler onChange, GuardPath guard) {
    // Brings in changes made to the Dock's preferences while the guard ran. If the Dock was
    // restored meanwhile, the test below ends the cycle instead of hiding it again.
    syncDock();
    if (!answer || count <= 0 || !dockBool(kAutohide) || !delayIsHidden()) {
        checkingNow = false;
        return;
    }
    if (CoreDock::setAutoHide()) {
        reassertAutoHide(true);
    } else {
        restartDock(false);
    }
    settle(onChange);
    // The checking flag stays on through this pause, so no second cycle can start between two
    // checks.
    Timing::afterOnMain(3.0, [guard = std::move(guard), count, onChange] {
        checkLater(guard, count - 1, onChange);
    });
}

double bottomInset() {
    // Starting at 0 gives 0 when there are no screens and keeps the result from going negative;
    // insets of 0 and 70 on two screens give 70.
    double inset = 0;
    for (const auto& screen : platform::screens::screens())
        inset = std::max(inset, screen.visibleFrame.y - screen.frame.y);
    return inset;
}

// Looks for space taken at the bottom, left or right of each screen, where a gap of up to 8 points
// does not count. The top is left out because the menu bar takes space there.
bool dockVisible() {
    for (const auto& screen : platform::screens::screens()) {
        const auto& frame = screen.frame;
        const auto& visible = screen.visibleFrame;
        if (visible.y - frame.y > 8 || visible.x - frame.x > 8 || frame.maxX() - visible.maxX() > 8)
            return true;
    }
    return false;
}

double reserveTile(double size) {
    // Rounding comes before the limits: 60.5 gives 61, 10 gives 16 and 200 gives 128.
    return std::clamp(std::round(size), 16.0, 128.0);
}

bool marginAcceptable(double margin) {
    return margin >= 8 && margin <= 40;
}

std::optional<double> parseInset(const std::string& output) {
    constexpr std::string_view kSpace = " \t\n\r\v\f";
    const auto first = output.find_first_not_of(kSpace);
    if (first == std::string::npos) return std::nullopt;
    const auto last = output.find_last_not_of(kSpace);
    std::string_view text(output.data() + first, last - first + 1);
    // from_chars takes no leading '+'; one is allowed, but not before another sign.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('+') || text.starts_with('-')) return std::nullopt;
    }
    double value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text: " 72.5\n" gives 72.5 after trimming, while "72pt"
    // stops after the digits and gives nullopt.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void reserveSpace(Handler onChange, double height) {
    platform::Defaults standard = platform::Defaults::standard();
    savePrefs(standard);
    // savePrefs records auto-hide and delay only; the layout is added to the same dictionary here.
    // A later request with another height finds "tilesize" present and leaves the entries as they
    // are.
    if (auto saved = savedCopy(standard); saved && !saved->count("tilesize")) {
        // The layout of the first request is the one a restore puts back.
        auto tile = dockNumber(kTilesize);
        (*saved)["tilesize"] = tile ? Value(*tile) : Value(std::int64_t{-1});
        // Empty text stands for an orientation that is absent or not a string; restoreLayout turns
        // it back into no value.
        auto edge = dockValue(kOrientation);
        (*saved)["orientation"] =
            edge && edge->asString() ? Value(*edge->asString()) : Value(std::string());
        auto magnify = dockBoolValue(kMagnification);
        (*saved)["magnification"] = Value(std::int64_t{magnify ? (*magnify ? 1 : 0) : -1});
        standard.set(savedKey, *saved);
    }
    auto stored = standard.object(marginKey);
    const double margin =
        stored ? plist::exactReal(*stored).value_or(defaultMargin) : defaultMargin;
    // A height of 80 with a margin of 20 asks for an icon size of 60. When the preferences already
    // match, no restart is needed and auto-hide is only switched off live.
    if (applyReserveLayout(height - margin)) {
        restartDock(false);
        settle(onChange);
    } else {
        setAutoHide(false);
    }
    // The count of 3 allows three corrections; the measurement at 0 is the last and changes no
    // layout.
    Timing::afterOnMain(2.5, [onChange, height] { runGuard(3, onChange, height); });
}

// Writes only the values that differ and returns whether there were any, which tells the caller if
// the Dock needs a restart.
bool applyReserveLayout(double size) {
    const double tile = reserveTile(size);
    bool changed = false;
    if (dockBool(kAutohide)) {
        writeDock(kAutohide, Value(false));
        changed = true;
    }
    auto edge = dockValue(kOrientation);
    const std::string* orientation = edge ? edge->asString() : nullptr;
    // An absent or unreadable orientation is taken as the bottom, so nothing is written for it.
    if ((orientation ? *orientation : std::string("bottom")) != "bottom") {
        writeDock(kOrientation, Value("bottom"));
        changed = true;
    }
    if (dockBool(kMagnification)) {
        writeDock(kMagnification, Value(false));
        changed = true;
    }
    if (dockNumber(kTilesize) == tile) {
        if (changed) syncDock();
        return changed;
    }
    writeDock(kTilesize, Value(tile));
    syncDock();
    return true;
}

void runGuard(int count, Handler onChange, double height) {
    auto guard = guardLocation();
    if (!guard) return;
    Timing::inBackground([guard = *guard, count, onChange = std::move(onChange), height] {
        measureInset(guard, count, onChange, height);
    });
}

void measureInset(GuardPath guard, int count, Handler onChange, double height) {
    auto ran = runGuardProgram(guard, "--dock-inset");
    if (!ran) return;
    auto inset = parseInset(ran->second);
    // Output that is not a number ends the loop here, and the layout stays as it was last applied.
    if (!inset) return;
    Timing::afterOnMain(0, [count, onChange = std::move(onChange), inset = *inset, height] {
        reserveMargin(count, onChange, inset, height);
    });
}

void reserveMargin(int count, Handler onChange, double inset, double height) {
    syncDock();
    if (dockBool(kAutohide)) return;  // hidden meanwhile
    platform::Defaults standard = platform::Defaults::standard();
    auto saved = savedCopy(standard);
    if (!saved || !saved->count("tilesize")) return;  // the mode was undone
    auto tileNow = dockNumber(kTilesize);
    if (!tileNow) return;

    if (inset > 0) {
        // An inset of 84 with icons of 60 gives a margin of 24. If the wanted height is 80, the
        // inset is 4 off, so 24 is stored and the next layout asks for 80 - 24 = 56.
        const double measured = inset - *tileNow;
        // A measurement taken while the Dock still moves must not become the margin for good.
        if (std::fabs(inset - height) < 1 || count <= 0) {
            if (marginAcceptable(measured)) standard.set(marginKey, measured);
            return;
        }
        double margin;
        if (marginAcceptable(measured)) {
            standard.set(marginKey, measured);
            margin = measured;
        } else {
            // A margin outside the accepted range, such as 60, is not used for the correction; the
            // last learned one or the default takes its place.
            auto stored = standard.object(marginKey);
            margin = stored ? plist::exactReal(*stored).value_or(defaultMargin) : defaultMargin;
        }
        applyReserveLayout(height - margin);
        restartDock(false);
        settle(onChange);
        Timing::afterOnMain(2.5,
                            [count, onChange, height] { runGuard(count - 1, onChange, height); });
        return;
    }
    // An inset of 0 or less means no Dock height could be measured yet, so it is asked for again
    // after 2 s. Each such attempt uses up the count too, which keeps a Dock that never shows from
    // being polled forever.
    if (count <= 0) return;
    Timing::afterOnMain(2.0, [count, onChange, height] { runGuard(count - 1, onChange, height); });
}

}  // namespace DockHider
