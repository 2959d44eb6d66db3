#pragma once

#include "app/GameState.h"

namespace varkelo {

void resetBoss(BossState& boss);
void startBossStage(GameState& g);

}  // namespace varkelo
