#pragma once

#include "core/GameState.h"

namespace varkelo {

// Two circles touch when the sum of their radii, squared, is at least the
// squared distance of their centres. Touching edges count. Every square is
// worked out in single precision.
bool circlesOverlap(float x1, float y1, float r1, float x2, float y2, float r2);

// The enemies' bodies and shots against the ship: at most one hit a frame,
// the first overlap in slot order, a slot's body before its shots. While the
// ship is immune after a hit only its immunity runs down.
void resolveShipHits(GameState& g, Platform& platform);
// The player's shots against the enemies that are alive and not flashing:
// damage, hit flash, and on a kill the rewards, pop-ups, kill count and a
// slot-machine credit.
void resolveShotHits(GameState& g, Platform& platform);
// One axis of a shake: a tenth of strength times one of -10 to 0, drawn from
// the game's random numbers. Up and to the left only: it lies between
// -strength and 0. A flashing enemy and the defeated boss shake by it.
float shakeOffset(Random& random, float strength);
// One frame of every enemy's hit flash (shake) or death animation
// (explosion). The boss found dead in its stage ends the fight here: true in
// that frame, when the game is to hold for the clear scene.
bool updateEnemyFlashes(GameState& g, Platform& platform);

}  // namespace varkelo
