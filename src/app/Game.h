#pragma once

#include "app/GameState.h"

namespace varkelo {

// Start-up: window, key state, seed, assets, start values, title music.
void startUp(GameState& g, Platform& platform, unsigned int seed);
// One pass of the frame loop; false when the game leaves its loop.
bool runFrame(GameState& g, Platform& platform);
// The game's frame: the pass of the frame loop after pumpMessages.
bool runGameFrame(GameState& g, Platform& platform);
void shutDown(GameState& g, Platform& platform);

class Recorder;

// The whole game: start-up seeded with seed, the frame loop and shut-down,
// with every frame that ran given to the recorder (none: not recorded).
// Returns the exit code.
int runGame(Platform& platform, unsigned int seed, Recorder* recorder);

}  // namespace varkelo
