#pragma once

#include "core/GameState.h"

namespace varkelo {

// The last level, whose next threshold would no longer fit in a counter, with
// its threshold and hit points.
constexpr int kLastLevel = 38;
constexpr int kLastExpToNext = 1637084928;
constexpr int kLastMaxHp = 71721;

void resetProgress(PlayerStats& stats);
void takeHit(GameState& g, Platform& platform, int damage);
// One frame of the hit or the death sequence. True in the frame the death
// has run long enough for the screen to fade out to the game-over scene.
bool updateHitFreeze(GameState& g, Platform& platform);
void tickInvulnerability(PlayerStats& stats);
void checkLevelUp(GameState& g, Platform& platform);
void drawLevelUpLogo(const GameState& g, Platform& platform);
void drawDeath(const GameState& g, Platform& platform);

}  // namespace varkelo
