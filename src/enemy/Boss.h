#pragma once

#include "app/GameState.h"

namespace varkelo {

void resetBoss(BossState& boss);
void startBossStage(GameState& g);
// The boss has been destroyed: the fight ends and the way to the clear
// scene begins.
void startBossDefeat(GameState& g, Platform& platform);

}  // namespace varkelo
