#include "enemy/Boss.h"

#include "app/Fade.h"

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

// For now the boss stage opens without a boss and without its entrance: the
// random spawner takes over at once. Every enemy shot is cleared.
void startBossStage(GameState& g)
{
    g.boss.cutsceneTimer = 0;
    g.wave.bossStage = true;
    g.boss.phaseTimer = 0;
    for (EnemySlot& slot : g.enemySlots) {
        for (EnemyShot& shot : slot.shots) {
            shot.active = false;
        }
    }
    if (g.hooks) {
        g.hooks->afterBossStageStart(g);
    }
}

// For now the defeat only ends the fight: everything on the field is gone,
// the music and the reel sound stop and the clear scene is next.
void startBossDefeat(GameState& g, Platform& platform)
{
    g.boss.cutscene = true;
    for (EnemySlot& slot : g.enemySlots) {
        slot.alive = false;
        for (EnemyShot& shot : slot.shots) {
            shot.active = false;
        }
    }
    for (PlayerShot& shot : g.playerShots.shots) {
        shot.active = false;
    }
    holdForEnding(g, SceneId::Clear);
    platform.stopVoice(g.musicVoice);
    platform.stopVoice(g.slotMachine.slotRotateVoice);
}

}  // namespace varkelo
