#pragma once

#include "core/GameState.h"

namespace varkelo {

// New-game values: no cut-scene, Volley, no phase or rest under way. The
// defeat explosions are left alone.
void resetBoss(BossState& boss);

// Opens the boss stage: the boss takes slot 4 below the window, every enemy
// shot is cleared and the entrance cut-scene begins.
void startBossStage(GameState& g);
// One frame of the fight: rests, the choice of an attack mode, the boss's
// volleys and streams, and the length of each attack phase. Runs only in
// the boss stage outside the cut-scenes.
void updateBoss(GameState& g, Platform& platform);

// One frame of the entrance or the defeat cut-scene, whichever runs; does
// nothing while neither does. True in the frame the defeat is to start
// covering the screen in white.
bool updateBossCutscene(GameState& g, Platform& platform);

// The boss has just been destroyed: the world is cleared and stands still,
// the music stops, and the defeat cut-scene begins (the scene order then
// holds for the clear scene).
void startBossDefeat(GameState& g, Platform& platform);

// The four boss layers of the game scene, each checking when it is shown.
void drawBossSprite(const GameState& g, Platform& platform);
void drawBossShots(const GameState& g, Platform& platform);
void drawBossHpBar(const GameState& g, Platform& platform);
void drawBossCutsceneOverlays(const GameState& g, Platform& platform);

}  // namespace varkelo
