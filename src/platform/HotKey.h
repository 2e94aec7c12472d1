#pragma once
// Global hot keys in the manner of Carbon's RegisterEventHotKey and an application event handler
// for the hot-key-pressed event. Presses come from outside: the simulated Mac's "hotkey" event
// (through the application's state watcher) or a real key grab on the desktop, both calling
// press(). Thread-safe; the handler runs on the thread that calls press().
#include <cstdint>
#include <functional>

namespace platform::hotkey {

using Status = std::int32_t;
inline constexpr Status kNoErr = 0;
inline constexpr Status kParamErr = -50;
inline constexpr Status kEventHotKeyExistsErr = -9878;

inline constexpr std::uint32_t kVK_Escape = 53;
inline constexpr std::uint32_t kCmdKey = 0x100;
inline constexpr std::uint32_t kOptionKey = 0x800;
inline constexpr std::uint32_t kControlKey = 0x1000;

// A key with its modifier mask.
struct Combination {
    std::uint32_t keyCode = 0;
    std::uint32_t modifiers = 0;
};
// The application's hot key, Control-Option-Command-Escape: the one the engine registers, and the
// one the simulated Mac's press, the desktop's key grab and the open panel hand on.
inline constexpr Combination kPaperKey{kVK_Escape, kControlKey | kOptionKey | kCmdKey};

// The four-character code of a signature, "VKRD" as 'VKRD'.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

struct HotKeyID {
    std::uint32_t signature = 0;
    std::uint32_t id = 0;
};

// The handler of hot-key-pressed events (event class 'keyb', kind 5); it answers a status, which
// the caller of press() ignores beyond kNoErr meaning "handled". Installing again replaces it.
using Handler = std::function<Status(HotKeyID)>;
Status installHandler(Handler handler);

// Registers (keyCode, modifiers); kEventHotKeyExistsErr when that combination is taken already.
Status registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, HotKeyID id);

// A press of (keyCode, modifiers): when the combination is registered and a handler installed,
// the handler hears it. Answers whether it was delivered.
bool press(std::uint32_t keyCode, std::uint32_t modifiers);
inline bool press(Combination key) {
    return press(key.keyCode, key.modifiers);
}

// Tests: forget every registration and the handler.
void resetForTesting();

}  // namespace platform::hotkey
