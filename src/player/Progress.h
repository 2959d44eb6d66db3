#pragma once

#include "app/GameState.h"

namespace varkelo {

void resetProgress(PlayerStats& stats);
void takeHit(GameState& g, Platform& platform, int damage);
void updateHitFreeze(GameState& g, Platform& platform);
void tickInvulnerability(PlayerStats& stats);
void checkLevelUp(GameState& g, Platform& platform);
void drawLevelUpLogo(const GameState& g, Platform& platform);
void drawDeath(const GameState& g, Platform& platform);

}  // namespace varkelo
