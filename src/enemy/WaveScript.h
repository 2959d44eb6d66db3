#pragma once

#include "core/GameState.h"

namespace varkelo {

// Fills the seventeen 64-entry tables of the scripted waves.
void buildWaveScript(WaveScript& script);
void resetWaveState(WaveState& wave);
// Puts a fresh enemy of the given kind at a random x on the top edge of the
// window. Three random draws: x, then the money and experience rewards.
void spawnEnemy(GameState& g, int slot, EnemyKind kind, int multiplier, FirePattern firePattern,
                bool holdsLine);
// One frame of the wave script, or in the boss stage of the random spawner.
void updateWaveScript(GameState& g, Platform& platform);

}  // namespace varkelo
