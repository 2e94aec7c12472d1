/*
 * Matches the front application against the pause list and works out what follows. candidate()
 * turns a bundle identifier into the list's name for it, and that name is what update() compares
 * and pauseNote() prints. Only frontBundleIdentifier() asks the system; the other functions work
 * on their arguments.
 */
#include "engine/Pausing.h"

#include "platform/Workspace.h"

namespace Pausing {
namespace {

const std::string* text(const plist::Dict& info, const char* key) {
    auto it = info.find(key);
    return it == info.end() ? nullptr : it->second.asString();
}

}  // namespace

std::optional<std::string> candidate(const PauseList& list,
                                     const std::optional<std::string>& frontBundleIdentifier,
                                     bool paperLock) {
    if (paperLock || list.empty() || !frontBundleIdentifier) return std::nullopt;
    auto it = list.find(*frontBundleIdentifier);
    if (it == list.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> frontBundleIdentifier() {
    auto front = platform::workspace::frontmostApplication();
    if (!front || front->bundleIdentifier.empty()) return std::nullopt;
    return front->bundleIdentifier;
}

Update update(const std::optional<std::string>& pausedApp,
              const std::optional<std::string>& candidate, bool enabled, bool running) {
    Update out;
    // Names are compared, so two listed applications with the same name count as no change.
    if (candidate == pausedApp) return out;
    out.changed = true;
    // From none to "A" the look goes from shown to hidden and is applied again if running; from
    // "A" to "B" both values are false, so only changed is set.
    const bool shownBefore = enabled && !pausedApp;
    const bool shownAfter = enabled && !candidate;
    out.reapply = running && shownBefore != shownAfter;
    return out;
}

std::optional<std::string> pauseNote(bool enabled, const std::optional<std::string>& pausedApp) {
    if (!enabled || !pausedApp) return std::nullopt;
    return "Paused for " + *pausedApp;
}

Added add(PauseList list, const std::vector<Pick>& picks) {
    Added out;
    for (const Pick& pick : picks) {
        const std::string* identifier =
            pick.info ? text(*pick.info, "CFBundleIdentifier") : nullptr;
        // A pick without an identifier is skipped and noted, and the picks after it are still
        // added.
        if (!identifier || identifier->empty()) {
            out.allAdded = false;
            continue;
        }
        const std::string* name = text(*pick.info, "CFBundleDisplayName");
        if (!name) name = text(*pick.info, "CFBundleName");
        // An identifier picked twice keeps the later name. Without a name in the plist,
        // "Reader.app" is listed as "Reader".
        list.insert_or_assign(*identifier, name ? *name : pick.url.stem().string());
    }
    out.list = std::move(list);
    return out;
}

}  // namespace Pausing
