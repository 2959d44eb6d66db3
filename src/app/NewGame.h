#pragma once

#include "core/GameState.h"

namespace varkelo {

// Gives every field its start-up value (the title scene's state before any
// game) and builds the wave tables. Loads nothing.
void initialiseGameState(GameState& g);

// The new-game reset performed when the title scene hands over to the game.
void resetGame(GameState& g, Platform& platform);

}  // namespace varkelo
