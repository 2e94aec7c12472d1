#pragma once
// The prompt watch as pure decisions: when a check runs at all, and how its answer moves
// `prompting` and `promptGone`. The overlay comes back only after two negative checks in a row,
// and lifts at once on the first positive one.
#include <optional>

namespace PromptWatch {

// Seconds between two checks, and of the fade that brings the overlay back.
inline constexpr double checkInterval = 0.5;
inline constexpr double returnFade = 0.6;

struct State {
    bool prompting = false;   // the overlay is lifted for a prompt
    bool promptGone = false;  // one negative check was seen while lifted
    friend bool operator==(const State&, const State&) = default;
};

// No check while the engine is not running or has stopped, while the displays sleep, and while
// nothing shows that could be lifted.
bool shouldCheck(const State& state, bool running, bool stopped, bool displayAsleep,
                 bool overlayVisible);

struct Step {
    State state;
    // `Engine::setPrompting()` with this value, when it changes `prompting` (lift at once on
    // true; back in a fade of returnFade on false).
    std::optional<bool> setPrompting;
};
Step afterCheck(State state, bool showing);

}  // namespace PromptWatch
