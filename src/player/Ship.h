#pragma once

#include "core/GameState.h"

namespace varkelo {

void resetShip(PlayerShip& ship);
// One frame of the player's steering and teleport (music keep-alive first).
void updateShip(GameState& g, Platform& platform);
void drawShipAfterimage(const GameState& g, Platform& platform);
void drawShip(const GameState& g, Platform& platform);

}  // namespace varkelo
