/*
 * Finds the screens that show a picture from the app's own folder and puts the earlier desktop
 * pictures back. backupStore has to run before such a picture is shown, because it does nothing
 * afterwards. restore first tries the saved wallpaper store as a whole, then falls back to setting
 * pictures screen by screen, and ends in cleanUp. The saved originals, the added screens and the
 * backup file stay until no screen shows one of the app's pictures, so a failed restore can be
 * repeated.
 */
#include "system/DesktopPicture.h"

#include <algorithm>
#include <cstdio>

#include "platform/Files.h"
#include "platform/Task.h"
#include "platform/UnifiedLog.h"
#include "system/Timing.h"

namespace DesktopPicture {
namespace {

namespace files = platform::files;
namespace screens = platform::screens;
using platform::Task;

bool fileExistsAt(const std::string& url) {
    auto path = screens::pathOfURL(url);
    return path && files::exists(*path);
}

bool somePaperPicture() {
    return !paperScreens().empty();
}

}  // namespace

std::filesystem::path folderURL() {
    return files::applicationSupport() / "Mirl" / "Desktop";
}

std::filesystem::path storeBackupURL() {
    // Kept beside the picture folder, so writing it does not touch the folder whose times
    // waitForFreshPicture reads.
    return folderURL().parent_path() / "WallpaperStore.plist";
}

std::filesystem::path storeIndexURL() {
    return files::homeDirectory() /
           "Library/Application Support/com.apple.wallpaper/Store/Index.plist";
}

std::string defaultPictureURL() {
    return screens::fileURL(files::systemPath(defaultPicturePath).string());
}

platform::Defaults defaults() {
    return platform::Defaults::standard();
}

// Originals and added screens are looked up under this key: the screen's number as text, or its
// name when it has no number.
std::string screenKey(const screens::Screen& screen) {
    return screen.number ? std::to_string(*screen.number) : screen.localizedName;
}

bool isOurs(const std::optional<std::string>& url) {
    if (!url) return false;
    auto path = screens::pathOfURL(*url);
    return path && path->starts_with(folderURL().string());
}

std::vector<screens::Screen> paperScreens() {
    std::vector<screens::Screen> shown;
    for (auto& screen : screens::screens())
        if (isOurs(screens::desktopImageURL(screen))) shown.push_back(std::move(screen));
    return shown;
}

// Returns an error text; nullopt means that the backup was written or was not needed.
std::optional<std::string> backupStore() {
    // With one of our pictures up, the store may already describe it, and copying it would
    // overwrite the backup of the earlier state.
    if (somePaperPicture()) return std::nullopt;
    const auto store = storeIndexURL();
    auto bytes = files::read(store);
    if (!bytes) return "cannot read " + store.string();
    // Checked before writing, so an unreadable store cannot replace a good backup.
    if (!plist::parse(bytes->data(), bytes->size()))
        return store.string() + " is not a property list";
    files::createDirectories(storeBackupURL().parent_path());
    if (!files::writeAtomically(storeBackupURL(), *bytes))
        return "cannot write " + storeBackupURL().string();
    return std::nullopt;
}

bool putBackStore() {
    auto bytes = files::read(storeBackupURL());
    if (!bytes || !plist::parse(bytes->data(), bytes->size())) return false;
    if (!files::writeAtomically(storeIndexURL(), *bytes)) return false;
    Task agent = Task::launch("/usr/bin/killall", {"WallpaperAgent"}, Task::Stream::Null,
                              Task::Stream::Null);
    if (!agent.launched()) return false;
    agent.waitUntilExit();
    // Success is judged by what the screens show, not by killall's exit status. The wait is at
    // most 15 times 0.2 s, or 3 s.
    for (int i = 0; i < 15; ++i) {
        Timing::sleep(0.2);
        if (!somePaperPicture()) return true;
    }
    return false;
}

void waitForFreshPicture() {
    auto times = files::modificationTimes(folderURL());
    if (!times || times->empty()) return;
    const double newest = *std::max_element(times->begin(), times->end());
    // A picture written moments ago may not be reported as shown yet, and restore would then find
    // nothing to undo. A file 1 s old is waited for, up to 1.5 s; one 5 s old is not.
    if (newest < Timing::now() - 3.0) return;
    for (int i = 0; i < 15; ++i) {
        if (somePaperPicture()) return;
        Timing::sleep(0.1);
    }
}

void restore(platform::Defaults defaults) {
    const plist::Dict recorded = recordedOriginals(defaults);
    waitForFreshPicture();
    const auto shown = paperScreens();
    if (!shown.empty()) {
        // The store holds the pictures of all screens, so it goes back only when each of them
        // shows ours; otherwise it could undo a choice made since on another screen.
        const bool everyScreen = shown.size() == screens::screens().size();
        if (everyScreen && (putBackStore() || putBackStore())) {
            // The restored store covers the other screens.
            const auto added = screenSet(defaults.object(addedScreensKey));
            for (const auto& screen : shown) {
                const std::string key = screenKey(screen);
                auto entry = recorded.find(key);
                // Only screens that are both marked as added and have a recorded original are set
                // one by one.
                if (!added.count(key) || entry == recorded.end()) continue;
                // The dereference relies on recordedOriginals, which returns a dictionary of
                // strings or an empty one.
                const std::string& url = *entry->second.asString();
                if (fileExistsAt(url)) screens::setDesktopImageURL(url, screen);
            }
        } else {
            char line[160];
            std::snprintf(line, sizeof line,
                          "Mirl desktop: record not put back (backup %s), per-screen fallback "
                          "for %d screen(s)",
                          files::exists(storeBackupURL()) ? "present" : "missing",
                          static_cast<int>(paperScreens().size()));
            platform::unifiedlog::plain(line);
            // Asked again, since the failed attempts may have changed some screens.
            for (const auto& screen : paperScreens()) {
                auto picture = fallbackPicture(recorded, screenKey(screen));
                if (picture && fileExistsAt(*picture)) {
                    screens::setDesktopImageURL(*picture, screen);
                    continue;
                }
                // Without a default picture the screen keeps ours, and cleanUp then keeps the
                // records.
                if (files::exists(files::systemPath(defaultPicturePath)))
                    screens::setDesktopImageURL(defaultPictureURL(), screen);
            }
        }
    }
    cleanUp(defaults);
}

void cleanUp(platform::Defaults defaults) {
    if (somePaperPicture()) return;  // kept for the next attempt
    defaults.update([](plist::Dict& d) {
        d.erase(originalsKey);
        d.erase(addedScreensKey);
    });
    defaults.synchronize();
    files::remove(storeBackupURL());
}

// A missing or non-array value gives an empty set; items that are not strings are skipped and
// duplicates merge.
std::set<std::string> screenSet(const std::optional<plist::Value>& value) {
    std::set<std::string> keys;
    const plist::Array* list = value ? value->asArray() : nullptr;
    if (!list) return keys;
    for (const plist::Value& item : *list)
        if (const std::string* key = item.asString()) keys.insert(*key);
    return keys;
}

plist::Dict recordedOriginals(const platform::Defaults& defaults) {
    auto stored = defaults.object(originalsKey);
    const plist::Dict* dict = stored ? stored->asDict() : nullptr;
    if (!dict) return {};
    // One value that is not a string discards the whole record.
    for (const auto& [key, value] : *dict)
        if (!value.asString()) return {};
    return *dict;
}

std::optional<std::string> fallbackPicture(const plist::Dict& recorded, const std::string& key) {
    auto own = recorded.find(key);
    // A screen without its own entry borrows the first one: with "1" and "3" recorded, "2" gets
    // the picture of "1". An empty record yields nullopt.
    if (own == recorded.end()) own = recorded.begin();  // the map is sorted by key
    if (own == recorded.end() || !own->second.asString()) return std::nullopt;
    return *own->second.asString();
}

}  // namespace DesktopPicture
