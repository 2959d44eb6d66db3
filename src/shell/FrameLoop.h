#pragma once

#include "app/Game.h"
#include "core/GameState.h"

namespace varkelo {

// One pass of the frame loop as the replay tool, the tests and the
// benchmarks drive it: the window's messages, then the game's frame; false
// when the game leaves its loop. The game's own loop (GameRun) does the same
// around its pause.
inline bool runFrame(GameState& g, Platform& platform)
{
    if (platform.pumpMessages()) {
        return false;
    }
    return advanceFrame(g, platform);
}

}  // namespace varkelo
