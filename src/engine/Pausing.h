#pragma once
// Pausing for chosen applications as pure decisions: which listed application is in front, when
// that re-applies the look, the note the panel shows, and how the panel's picks extend the list.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Plist.h"

namespace Pausing {

// Bundle identifier to the name shown for it ("paperPauseApps").
using PauseList = std::map<std::string, std::string>;

// The shown name of the listed application in front; none while a paper lock is set, the list
// is empty, nothing is in front or the front application has no bundle identifier.
std::optional<std::string> candidate(const PauseList& list,
                                     const std::optional<std::string>& frontBundleIdentifier,
                                     bool paperLock);

// The bundle identifier of the application in front now, through the workspace.
std::optional<std::string> frontBundleIdentifier();

struct Update {
    bool changed = false;  // pausedApp takes the candidate
    bool reapply = false;  // the paper look turned on or off: apply at once, no fade, no save
};
// What the pause watch does once the candidate is known. Switching from one listed application
// to another changes pausedApp only.
Update update(const std::optional<std::string>& pausedApp,
              const std::optional<std::string>& candidate, bool enabled, bool running);

// "Paused for " and the name while the paper screen is on and paused; none otherwise.
std::optional<std::string> pauseNote(bool enabled, const std::optional<std::string>& pausedApp);

// One application the user picked: its URL and its Info.plist, nullopt when the URL could not be
// opened as a bundle.
struct Pick {
    std::filesystem::path url;
    std::optional<plist::Dict> info;
};
struct Added {
    PauseList list;
    bool allAdded = true;  // every pick had a non-empty bundle identifier
};
// `Engine::addPauseApps()`: the picks in order, each replacing an entry with its identifier. The
// name is "CFBundleDisplayName" when it is text (empty included), else "CFBundleName" when text,
// else the URL's last component without its extension.
Added add(PauseList list, const std::vector<Pick>& picks);

}  // namespace Pausing
