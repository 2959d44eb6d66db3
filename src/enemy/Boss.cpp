#include "enemy/Boss.h"

namespace varkelo {

void resetBoss(BossState& boss)
{
    // The defeat explosions are left as the last game left them.
    boss.cutscene = false;
    boss.cutsceneTimer = 0;
    boss.mode = BossMode::Volley;
    boss.phaseTimer = 0;
    boss.restTimer = 0;
}

void startBossStage(GameState& g)
{
    g.wave.bossStage = true;
}

}  // namespace varkelo
