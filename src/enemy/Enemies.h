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

// The stats of a fresh enemy of kind Normal, Big or Small: size, radius, hit
// points, contact damage, money reward (one rand call), experience reward (a
// second rand call), speed and first fire cooldown, in that order.
void setKindStats(EnemySlot& slot, EnemyKind kind);
// Stores the strength factor and scales hit points, contact damage and both
// rewards by it.
void applyMultiplier(EnemySlot& slot, int multiplier);

// Moves every enemy one frame straight down: to its hold line, or on and out
// at the bottom.
void updateEnemies(GameState& g);
// For every slot: remembers which shots were flying, lets the enemy fire and
// moves the slot's shots.
void fireEnemyShots(GameState& g, Platform& platform);
// Every slot's enemy or death animation, then its shots. Leaves out the
// boss's slot in the boss stage.
void drawEnemyLayer(const GameState& g, Platform& platform);
// One slot's shots: each one that flies, or flew until this frame.
void drawEnemyShots(const EnemySlot& slot, const AssetCatalogue& assets, Platform& platform);

}  // namespace varkelo
