#pragma once

#include "core/GameState.h"

namespace varkelo {

// Start-up values of every slot and shot (size, angles, pop-up anchors).
void initialiseEnemySlots(GameState& g);
// New-game values of every slot and all their shots.
void resetEnemySlots(GameState& g);
// An enemy slot is free for a new enemy when nothing of the last one shows.
inline bool isEnemySlotFree(const EnemySlot& slot)
{
    return !slot.alive && !slot.flashing;
}

// The stats of a fresh enemy of kind Normal, Big or Small: size, radius, hit
// points, contact damage, money reward (one random draw), experience reward (a
// second draw), speed and first fire cooldown, in that order.
void setKindStats(Random& random, EnemySlot& slot, EnemyKind kind);
// Stores the strength factor and scales hit points, contact damage and both
// rewards by it.
void applyMultiplier(EnemySlot& slot, int multiplier);

// How the shots of one firing start out, before the pattern's speed factor,
// and the fire cooldowns that the firing leaves.
struct VolleyShot {
    float speed;
    float size;  // width and height
    float radius;
    int damage;
    int pictureIndex;
    int cooldownPerShot;      // set as each shot is placed
    int cooldownAfterSingle;  // after a Straight or Aimed firing
    int cooldownNextRing;     // after a ring, while the volley has rings left
    int cooldownNextVolley;   // after the volley's last ring
};

// Fills the slot's free shots in index order with its fire pattern: one
// Straight or Aimed shot, or one ring of sixteen. True when the firing was
// completed; false when the slot ran out of shots first (the cooldown then
// keeps the value given with the last shot placed).
bool fireVolley(const GameState& g, EnemySlot& slot, const VolleyShot& rules);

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
