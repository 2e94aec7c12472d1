#pragma once
// Session event taps (CGEventTapCreate at the head of the session, filtering): a tap sees the
// events of the types in its mask before the system does, and may swallow them. On this
// platform the events come from post(), which the simulated Mac's tests and tools use in place
// of the keyboard; a tap runs where runTap() is called (the tap's own thread), like a run-loop
// source on that thread's run loop. Creating a tap needs the accessibility trust, as the system
// asks; without it, or when the simulated Mac lacks "CGEventTapCreate", no tap is made.
#include <cstdint>

namespace platform::eventtap {

// The types the system uses to tell a tap it was switched off.
inline constexpr std::uint32_t kDisabledByTimeout = 0xFFFFFFFE;
inline constexpr std::uint32_t kDisabledByUserInput = 0xFFFFFFFF;

struct Event {
    std::uint32_t type = 0;
    std::int64_t subtype = 0;  // integer field 99
    std::int64_t data1 = 0;    // integer field 149
    std::uint64_t flags = 0;
};

struct Tap;
// The tap's callback, on the tap's thread: true hands the event on, false swallows it.
using Callback = bool (*)(Tap* tap, const Event& event, void* context);

// nullptr when no tap can be made. The tap starts disabled.
Tap* create(std::uint64_t eventMask, Callback callback, void* context);
void enable(Tap* tap, bool on);
bool isEnabled(Tap* tap);
// Stops the tap: runTap() returns and no event reaches it again. The tap itself stays valid
// (it is never freed, as a port may be referenced by a thread that has not noticed yet).
void invalidate(Tap* tap);
// Runs the tap's events on the calling thread until the tap is invalidated.
void runTap(Tap* tap);

// Sends an event through every enabled tap whose mask has its type (in creation order, each
// on its own thread) and waits for them: true when it reaches the system. Each tap's thread must
// be in runTap(). A tap the system disabled hears kDisabledByTimeout first, and the event only
// when its callback enabled it again. disableAll() switches every enabled tap off, as the system
// does after a slow callback.
bool post(const Event& event);
void disableAll();

}  // namespace platform::eventtap
