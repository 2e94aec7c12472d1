/*
 * Moves the prompt state by one check at a time, with the caller keeping the state in between.
 */
#include "engine/PromptWatch.h"

namespace PromptWatch {

bool shouldCheck(const State& state, bool running, bool stopped, bool displayAsleep,
                 bool overlayVisible) {
    if (!running || stopped || displayAsleep) return false;
    return state.prompting || overlayVisible;
}

Step afterCheck(State state, bool showing) {
    // The first negative check is only remembered. A second one skips this branch and returns
    // setPrompting false, unless a positive check in between cleared promptGone.
    if (!showing && state.prompting && !state.promptGone) {
        state.promptGone = true;
        return {state, std::nullopt};
    }
    if (showing) state.promptGone = false;
    if (showing == state.prompting) return {state, std::nullopt};
    return {State{showing, false}, showing};
}

}  // namespace PromptWatch
