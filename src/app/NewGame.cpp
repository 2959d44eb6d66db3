/*
 * Gives the game state its start-up values, and later puts the play state back for each new game.
 * The first also builds the wave script, which the second leaves in place, resetting only the
 * progress through it.
 */
#include "app/NewGame.h"

#include "app/GameSceneDisplays.h"

#include "enemy/Boss.h"
#include "enemy/Enemies.h"
#include "enemy/WaveScript.h"
#include "maths/AngleMath.h"
#include "player/Progress.h"
#include "player/Ship.h"
#include "player/Shots.h"
#include "player/SlotMachine.h"
#include "render/GameScene.h"

namespace varkelo {

void initialiseGameState(GameState& g)
{
    g.frameCount = 0;
    g.scene = SceneId::Title;
    g.nextScene = SceneId::Title;
    g.fade = ScreenFade{};
    g.blinkCounter = 0;
    g.effectVoice = -1;
    g.keys = KeySnapshot{};
    g.pi = kPi;

    initialiseHudDisplays(g.hud);
    g.titleBackdrop = TitleBackdrop{};

    g.ship = PlayerShip{};
    resetShots(g.playerShots);
    g.slotMachine = SlotMachine{};
    resetSlotMachine(g.slotMachine);
    g.slotMachine.slotRotateVoice = -1;
    g.stats = PlayerStats{};

    buildWaveScript(g.waveScript);
    g.wave = WaveState{};
    initialiseEnemySlots(g);
    g.boss = BossState{};
    g.backdrop = GameBackdrop{};
}

void resetGame(GameState& g, Platform& platform)
{
    // Set directly rather than through nextScene, so the next frame already runs the game scene.
    g.scene = SceneId::Game;
    platform.stopVoice(g.musicVoice);
    resetShip(g.ship);
    resetProgress(g.stats);
    resetShots(g.playerShots);
    resetWaveState(g.wave);
    resetEnemySlots(g);
    resetSlotMachine(g.slotMachine);
    resetHudDisplays(g.hud);
    resetBoss(g.boss);
    // Called after every reset, so that what a hook changes is not overwritten; the pointer is
    // null in ordinary play.
    if (g.hooks != nullptr) {
        g.hooks->afterNewGame(g);
    }
}

}  // namespace varkelo
