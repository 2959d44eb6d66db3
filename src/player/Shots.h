#pragma once

#include "app/GameState.h"

namespace varkelo {

void resetShots(PlayerShots& shots);
void updateShotControls(GameState& g, Platform& platform);
void moveShots(PlayerShots& shots);
void drawShots(const GameState& g, Platform& platform);
void drawKindCursor(const GameState& g, Platform& platform);

}  // namespace varkelo
