#pragma once
// The brightness keys while the flicker-safe hold runs: the switch the key tap reads on its own
// thread, the decoder that tells a brightness key event from the rest, and the step it makes.
// The decoder and the step are pure; the switch is the only shared state and takes a lock.
#include <cstdint>
#include <functional>
#include <optional>

namespace BrightnessKeys {

// Event types and fields of a session event tap.
inline constexpr std::uint32_t kSystemDefined = 14;
inline constexpr std::uint64_t kEventMask = std::uint64_t{1} << kSystemDefined;
inline constexpr std::uint32_t kTapDisabledByTimeout = 0xFFFFFFFE;
inline constexpr std::uint32_t kTapDisabledByUserInput = 0xFFFFFFFF;
inline constexpr std::int64_t kAuxControlButtons = 8;  // field 99, the system-defined subtype
inline constexpr int kKeyUp = 2;                       // key codes in the first data word
inline constexpr int kKeyDown = 3;
inline constexpr int kStateDown = 0x0A;
inline constexpr std::uint64_t kOptionFlag = 0x80000;
inline constexpr std::uint64_t kShiftFlag = 0x20000;

// Only while holding the lock; written on the main thread, read by the tap.
bool active();
void setActive(bool on);

struct Event {
    std::uint32_t type = 0;
    std::int64_t subtype = 0;  // field 99
    std::int64_t data1 = 0;    // field 149
    std::uint64_t flags = 0;
};

struct Verdict {
    bool pass = true;            // hand the event on; false swallows it
    bool reenableTap = false;    // the system disabled the tap
    std::optional<double> step;  // step the brightness by this much
    friend bool operator==(const Verdict&, const Verdict&) = default;
};
// What the tap does with one event while the switch reads `isActive`.
Verdict decide(const Event& event, bool isActive);

// The brightness after a step: on the 1/64 grid (halves away from zero), then kept in the
// software range.
double stepped(double brightness, double step);

// The tap. start(): true when the tap runs (made now on a thread of its own, or already
// running); false without accessibility trust (a running tap is then torn down) or when no tap
// can be made. Main thread.
bool start();
bool isRunning();
// Asks for the accessibility trust with the system's prompt; the answer is not used.
void requestAccess();
// Where a key-down step goes: called on the main thread (the tap hops there). The engine sets
// the brightness keys' step here; without a handler the keys are still swallowed while active.
void setStepHandler(std::function<void(double)> handler);

}  // namespace BrightnessKeys
