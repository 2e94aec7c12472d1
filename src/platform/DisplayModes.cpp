/*
 * Reads display modes out of the simulated Mac's state and writes mode switches back to it. Both
 * readers take the state afresh, find the display by id and turn its JSON entries into Mode
 * values. A switch travels through a Configuration: begin hands out an empty one, configure only
 * queues display and index pairs, and complete writes them inside one host::update. A switch for
 * the application also saves the earlier mode, which the restore function later puts back.
 */
#include "platform/DisplayModes.h"

#include "host/Calls.h"
#include "host/State.h"
#include "host/Values.h"

namespace platform::displaymodes {
namespace {

namespace values = host::values;
using host::Json;

// The result points into state, so it must not outlive the caller's Json. With duplicate ids the
// first entry wins.
const Json* findDisplay(const Json& state, cg::DirectDisplayID display) {
    const Json* displays = values::member(state, "displays");
    if (!displays || !displays->is_array()) return nullptr;
    for (const Json& d : *displays)
        if (values::integer(values::member(d, "id")) == static_cast<std::int64_t>(display))
            return &d;
    return nullptr;
}

Mode modeOf(const Json& entry, std::int64_t index) {
    Mode m;
    m.index = index;
    m.width = values::number(values::member(entry, "width")).value_or(0);
    m.height = values::number(values::member(entry, "height")).value_or(0);
    m.pixelWidth = values::integer(values::member(entry, "pixelWidth")).value_or(0);
    m.pixelHeight = values::integer(values::member(entry, "pixelHeight")).value_or(0);
    m.refreshRate = values::number(values::member(entry, "refresh")).value_or(0);
    // An entry that says nothing about usability counts as usable, whereas missing sizes and rates
    // become 0.
    m.usableForDesktopGUI = values::boolean(values::member(entry, "usable")).value_or(true);
    return m;
}

std::vector<Mode> modesOf(const Json* display, bool showDuplicates) {
    std::vector<Mode> out;
    const Json* modes = values::member(display, "modes");
    if (!modes || !modes->is_array()) return out;
    for (std::size_t i = 0; i < modes->size(); ++i) {
        const Json& entry = (*modes)[i];
        if (!showDuplicates &&
            values::boolean(values::member(entry, "duplicateLowResolution")) == true)
            continue;
        // The index is the place in the unfiltered list, because currentMode counts there too. If
        // entry 1 of three is a skipped duplicate, the results carry indexes 0 and 2.
        out.push_back(modeOf(entry, static_cast<std::int64_t>(i)));
    }
    return out;
}

}  // namespace

std::vector<Mode> copyAllDisplayModes(cg::DirectDisplayID display,
                                      bool showDuplicateLowResolution) {
    const Json state = host::read();
    return modesOf(findDisplay(state, display), showDuplicateLowResolution);
}

std::optional<Mode> copyDisplayMode(cg::DirectDisplayID display) {
    const Json state = host::read();
    const Json* entry = findDisplay(state, display);
    const auto current = values::integer(values::member(entry, "currentMode"));
    const Json* modes = values::member(entry, "modes");
    // The sign is checked before the cast to size_t below. With three modes, 0 to 2 pass, while -1
    // and 3 give nullopt.
    if (!current || !modes || !modes->is_array() || *current < 0 ||
        *current >= static_cast<std::int64_t>(modes->size()))
        return std::nullopt;
    return modeOf((*modes)[static_cast<std::size_t>(*current)], *current);
}

std::optional<Configuration> beginDisplayConfiguration() {
    // Recorded before the symbol check, so a begin that fails is in the record as well.
    host::calls::record("CGBeginDisplayConfiguration", Json::array());
    if (host::isMissing("symbols", "CGBeginDisplayConfiguration")) return std::nullopt;
    return Configuration{};
}

cg::Error configureDisplayWithDisplayMode(Configuration& config, cg::DirectDisplayID display,
                                          const Mode& mode) {
    host::calls::record("CGConfigureDisplayWithDisplayMode", {display, mode.index});
    config.modes.emplace_back(display, mode.index);
    return cg::kSuccess;
}

cg::Error completeDisplayConfiguration(Configuration& config, ConfigureOption option) {
    host::calls::record("CGCompleteDisplayConfiguration", {static_cast<int>(option)});
    if (host::isMissing("symbols", "CGCompleteDisplayConfiguration")) return cg::kIllegalArgument;
    host::update([&](Json& state) {
        if (!state["displays"].is_array()) return;
        // Pairs are applied in the order they were queued, so the last one for a display decides
        // its mode.
        for (Json& d : state["displays"])
            for (const auto& [display, index] : config.modes) {
                if (!d.is_object()) continue;
                if (values::integer(values::member(d, "id")) != static_cast<std::int64_t>(display))
                    continue;
                // Only the first switch saves the mode. Going from 0 to 2 and then to 1 keeps
                // permanentMode at 0; saving each time would make the restore return to 2.
                if (option == ConfigureOption::forAppOnly && !d.contains("permanentMode"))
                    d["permanentMode"] = d.value("currentMode", Json());
                d["currentMode"] = index;
            }
    });
    // Emptied so that completing the same Configuration again does not repeat the switches.
    config.modes.clear();
    return cg::kSuccess;
}

void restorePermanentDisplayConfiguration() {
    host::calls::record("CGRestorePermanentDisplayConfiguration", Json::array());
    host::update([](Json& state) {
        if (!state["displays"].is_array()) return;
        for (Json& d : state["displays"]) {
            if (!d.is_object() || !d.contains("permanentMode")) continue;
            d["currentMode"] = d["permanentMode"];
            // Once the key is gone, the next switch for the application saves its starting mode
            // anew.
            d.erase("permanentMode");
        }
    });
}

}  // namespace platform::displaymodes
