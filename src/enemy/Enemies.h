#pragma once

#include "app/GameState.h"

namespace varkelo {

// Start-up values of every slot and shot (size, angles, pop-up anchors).
void initialiseEnemySlots(GameState& g);
// New-game values of every slot and all their shots.
void resetEnemySlots(GameState& g);
inline bool isSlotFree(const EnemySlot& slot)
{
    return !slot.alive && !slot.flashing;
}
void updateEnemies(GameState& g);
void fireEnemyShots(GameState& g, Platform& platform);
void drawEnemyLayer(const GameState& g, Platform& platform);

}  // namespace varkelo
