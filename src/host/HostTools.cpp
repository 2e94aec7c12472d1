/*
 * Plays three system tools against the shared state. Each run is counted there, and its effect is
 * a change to the state, to the Dock's preferences or to the printed text. The Dock's auto-hide
 * lives in two places, the preferences and the live state: the script writes both, while a Dock
 * restart copies the preference over the live value. State changes go through host::update, and
 * the answer is the exit status.
 */
#include "host/HostTools.h"

#include <unistd.h>

#include <cstdio>

#include "host/State.h"
#include "host/Values.h"
#include "platform/CFPreferences.h"
#include "platform/Files.h"
#include "platform/Plist.h"

namespace host::tools {
namespace {

constexpr const char* kDockDomain = "com.apple.dock";
// Compared as a whole with the script argument, so a different spacing or quoting counts as
// another script.
constexpr const char* kAutohideScript =
    "tell application \"System Events\" to set autohide of dock preferences to true";

void bump(Json& state, const char* object) {
    Json& counters = values::objectAt(state, object);
    // A counter that is absent or no integer starts from 0, so the first restart stores 1.
    counters["restarts"] = values::integer(values::member(counters, "restarts")).value_or(0) + 1;
}

int restartDock() {
    auto stored =
        platform::cfprefs::copyValue("autohide", kDockDomain, platform::cfprefs::Host::Any);
    // No stored preference, or one that exactBool does not accept, means auto-hide off, even if it
    // was live before the restart.
    const bool autohide = stored && plist::exactBool(*stored).value_or(false);
    host::update([&](Json& state) {
        bump(state, "dock");
        state["dock"]["autohide"] = autohide;
        Json& windows = values::objectAt(state, "accessibility")["windows"];
        // Leaves only the lambda: the counter and the auto-hide value set above stay changed.
        if (!windows.is_array()) return;
        for (Json& window : windows)
            if (values::boolean(values::member(window, "unminimizeOnDockRestart")) == true &&
                values::boolean(values::member(window, "minimized")) == true)
                window["minimized"] = false;
    });
    return 0;
}

int restartWallpaperAgent() {
    const auto store = platform::files::read(platform::files::applicationSupport() /
                                             "com.apple.wallpaper/Store/Index.plist");
    // `root`, `screens` and `fallback` point into this value, so it has to outlive the update
    // below. With no readable store all three stay null: the restart is counted and every display
    // keeps its picture.
    std::optional<plist::Value> parsed;
    if (store) parsed = plist::parse(store->data(), store->size());
    const plist::Dict* root = parsed ? parsed->asDict() : nullptr;
    auto entry = [&](const char* key) -> const plist::Value* {
        if (!root) return nullptr;
        auto it = root->find(key);
        return it == root->end() ? nullptr : &it->second;
    };
    const plist::Value* screens = entry("Screens");
    const plist::Value* fallback = entry("Default");
    host::update([&](Json& state) {
        bump(state, "wallpaperAgent");
        if (!state["displays"].is_array()) return;
        for (Json& display : state["displays"]) {
            auto id = values::integer(values::member(display, "id"));
            if (!id) continue;
            // With "Screens" holding "2" -> A and "Default" B, display 2 shows A and display 3
            // shows B. An entry found in "Screens" replaces the default even when it is no string;
            // the display then keeps its picture.
            const plist::Value* picture = fallback;
            if (screens && screens->asDict())
                if (auto it = screens->asDict()->find(std::to_string(*id));
                    it != screens->asDict()->end())
                    picture = &it->second;
            if (picture && picture->asString()) display["desktopPicture"] = *picture->asString();
        }
    });
    return 0;
}

}  // namespace

int killall(const std::vector<std::string>& args) {
    if (args.size() == 1 && args[0] == "Dock") return restartDock();
    if (args.size() == 1 && args[0] == "WallpaperAgent") return restartWallpaperAgent();
    std::fprintf(stderr, "No matching processes belonging to you were found\n");
    return 1;
}

int osascript(const std::vector<std::string>& args) {
    bool hangs = false;
    std::int64_t status = 0;
    // Counted before the arguments are looked at and before any hang, so refused and hanging runs
    // are in the count too.
    host::update([&](Json& state) {
        Json& script = values::objectAt(state, "osascript");
        script["runs"] = values::integer(values::member(script, "runs")).value_or(0) + 1;
        hangs = values::boolean(values::member(script, "hangs")) == true;
        status = values::integer(values::member(script, "status")).value_or(0);
    });
    // Waits outside the update, after the count is made. pause returns when a signal handler has
    // run, hence the loop.
    if (hangs)
        for (;;) ::pause();
    if (args.size() != 2 || args[0] != "-e" || args[1] != kAutohideScript) return 1;
    // Comes after the script test, so a wrong script answers 1 whatever status is set. Only the
    // low eight bits fit an exit status: 257 answers 1. Auto-hide is left alone on this path.
    if (status != 0) return static_cast<int>(status & 0xff);
    // The preference is stored as well as the live value, so that a later restartDock reads true
    // and does not switch auto-hide off again.
    platform::cfprefs::setValue("autohide", plist::Value(true), kDockDomain,
                                platform::cfprefs::Host::Any);
    host::update([](Json& state) { values::objectAt(state, "dock")["autohide"] = true; });
    return 0;
}

int pmset(const std::vector<std::string>& args) {
    std::int64_t lessbright = 1;
    host::update([&](Json& state) {
        Json& tool = values::objectAt(state, "pmset");
        tool["runs"] = values::integer(values::member(tool, "runs")).value_or(0) + 1;
        // Read in the same update that counts the run; without an integer there the printed value
        // is 1.
        lessbright =
            values::integer(values::member(values::member(state, "power"), "batteryLessbright"))
                .value_or(1);
    });
    if (args != std::vector<std::string>{"-g", "custom"}) {
        std::fprintf(stderr, "Usage: pmset -g custom\n");
        return 1;
    }
    // Only the battery section's lessbright varies; the other figures are fixed text.
    std::printf(
        "Battery Power:\n lidwake              1\n lessbright           %lld\n"
        " displaysleep         2\nAC Power:\n lidwake              1\n lessbright           0\n"
        " displaysleep         10\n",
        static_cast<long long>(lessbright));
    return 0;
}

}  // namespace host::tools
