#pragma once

#include "core/GameState.h"

namespace varkelo {

// Start-up: window, key state, seed, assets, start values, title music.
void startUp(GameState& g, Platform& platform, unsigned int seed);
// The game's frame, whatever the scene: the pass of the frame loop after
// pumpMessages.
bool advanceFrame(GameState& g, Platform& platform);
void shutDown(GameState& g, Platform& platform);

}  // namespace varkelo
