#pragma once
// The screens (one per online display, in the display list's order) with their device number,
// name and frames, and the workspace's desktop picture of each. Screens come from the simulated
// Mac's "displays"; a display's "screenNumber" is its id unless the entry says otherwise.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform::screens {

// Global coordinates with the origin at the bottom left of the main screen, y growing upward.
struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
    double maxX() const { return x + width; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct Screen {
    std::uint32_t display = 0;           // the display the screen shows
    std::optional<std::int64_t> number;  // the "NSScreenNumber" entry when it is a number
    std::string localizedName;
    Rect frame;
    Rect visibleFrame;              // the frame less the menu bar and the Dock
    double backingScaleFactor = 1;  // device pixels per point
};

std::vector<Screen> screens();

// The screen's desktop picture as a URL string ("file:///..."); nullopt when it has none.
std::optional<std::string> desktopImageURL(const Screen& screen);
// Sets the screen's desktop picture; false (nothing changed) when the URL is not a file URL of
// an existing file, or the screen is gone.
bool setDesktopImageURL(const std::string& url, const Screen& screen);

// The path of a file URL ("file://" with an empty or "localhost" host, percent escapes decoded),
// or of a URL without a scheme; nullopt for text that is not a URL or names no path.
std::optional<std::string> pathOfURL(const std::string& url);
// The file URL of an absolute path, with the characters a URL cannot hold escaped.
std::string fileURL(const std::string& path);

}  // namespace platform::screens
