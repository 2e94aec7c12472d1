#pragma once
// Puts the desktop pictures back after a paper picture: screens that still show a picture from
// the paper folder get the system's wallpaper store back from its backup (the wallpaper agent is
// restarted to read it), or, where that fails, the picture recorded for them screen by screen.
// The record ("mirlDesktopOriginals", "mirlDesktopAddedScreens" and the backup file) is deleted
// only once no screen shows a paper picture, so a restore that stopped early can run again.
// Failures to set a picture, delete a file or start the agent are silent; waits go through
// Timing (system/Timing.h).
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Defaults.h"
#include "platform/Plist.h"
#include "platform/Screens.h"

namespace DesktopPicture {

// Screen key -> URL string: the picture each screen showed before.
inline constexpr const char* originalsKey = "mirlDesktopOriginals";
// Screen keys the store backup does not cover.
inline constexpr const char* addedScreensKey = "mirlDesktopAddedScreens";
inline constexpr const char* defaultPicturePath =
    "/System/Library/CoreServices/DefaultDesktop.heic";

// Application Support + "Mirl/Desktop".
std::filesystem::path folderURL();
// Application Support + "Mirl/WallpaperStore.plist".
std::filesystem::path storeBackupURL();
// Home + "Library/Application Support/com.apple.wallpaper/Store/Index.plist".
std::filesystem::path storeIndexURL();
// The default picture's file URL, where the simulated Mac keeps it.
std::string defaultPictureURL();
// The application's standard defaults.
platform::Defaults defaults();

// The screen number as text when the screen has one, else its localised name.
std::string screenKey(const platform::screens::Screen& screen);
// The URL's path lies under the paper folder; an absent URL is not ours.
bool isOurs(const std::optional<std::string>& url);
// The screens showing a paper picture, in the screen list's order.
std::vector<platform::screens::Screen> paperScreens();

// Copies the wallpaper store to the backup file, byte for byte, unless a paper picture shows
// already. The error when the store cannot be read, is no property list, or the backup cannot be
// written; nullopt when done.
std::optional<std::string> backupStore();
// The backup put back over the store and the agent restarted; true once no screen shows a paper
// picture (within 15 x 200 ms).
bool putBackStore();
// When the paper folder changed within the last 3 s, waits (up to 15 x 100 ms) for the picture
// to show.
void waitForFreshPicture();
void restore(platform::Defaults defaults);
void cleanUp(platform::Defaults defaults);

// The strings of an array (nothing for another kind).
std::set<std::string> screenSet(const std::optional<plist::Value>& value);
// The stored record: empty when absent or when some value is not a string.
plist::Dict recordedOriginals(const platform::Defaults& defaults);
// The fallback's picture for a screen: its own entry, else the first other entry by sorted key.
std::optional<std::string> fallbackPicture(const plist::Dict& recorded, const std::string& key);

}  // namespace DesktopPicture
