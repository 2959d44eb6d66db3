/*
 * Runs one frame of the game scene: world, backdrop, boss cutscene and panel numbers, then a
 * possible scene change, then drawing. A hit freeze replaces all the updates, and a running fade
 * stops only the world, so the backdrop and cutscene carry on behind the overlay.
 */
#include "app/Fade.h"
#include "app/GameSceneDisplays.h"
#include "app/Scenes.h"
#include "core/Shared.h"
#include "enemy/Boss.h"
#include "enemy/Enemies.h"
#include "enemy/Hits.h"
#include "enemy/WaveScript.h"
#include "player/Progress.h"
#include "player/Ship.h"
#include "player/Shots.h"
#include "player/SlotMachine.h"
#include "render/GameScene.h"

namespace varkelo {

namespace {

// One frame of the world: everything that moves, fires and collides.
void updateWorld(GameState& g, Platform& platform)
{
    // In the cutscene the ship and its controls stand still, while shots and enemies keep
    // updating.
    if (!g.boss.cutscene) {
        updateShip(g, platform);
        updateShotControls(g, platform);
    }
    moveShots(g.playerShots);
    updateWaveScript(g, platform);
    updateEnemies(g);
    if (g.wave.bossStage && !g.boss.cutscene) {
        updateBoss(g, platform);
    }
    fireEnemyShots(g, platform);
    resolveShipHits(g, platform);
    resolveShotHits(g, platform);
    if (updateEnemyFlashes(g, platform)) {
        holdForEnding(g, SceneId::Clear);
    }
    checkLevelUp(g, platform);
    updateSlotMachine(g, platform);
}

}  // namespace

void runGameScene(GameState& g, Platform& platform)
{
    if (g.stats.hitFreeze) {
        if (updateHitFreeze(g, platform)) {
            // The target is stored now and becomes the scene only once the fade-out and the
            // covered hold have run down.
            g.nextScene = SceneId::GameOver;
            beginFadeOut(g, kFadeBlack);
        }
    } else {
        if (!isFadeRunning(g)) {
            updateWorld(g, platform);
        }
        scrollGameBackdrop(g.backdrop);
        if (updateBossCutscene(g, platform)) {
            beginFadeOut(g, kFadeWhite);
        }
        prepareHudNumbers(g);
    }

    if (!g.fade.fadingOut && isFirstFrameAfterHold(g.fade)) {
        g.scene = g.nextScene;
        if (g.scene == SceneId::GameOver) {
            playMusic(g, platform, g.assets.gameOverMusic);
        }
    }

    // Drawn even on the frame that switches scenes, since the new scene first runs on the next
    // frame.
    drawGameScene(g, platform);
}

}  // namespace varkelo
