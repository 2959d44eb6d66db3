#pragma once

#include "app/GameState.h"

namespace varkelo {

// Fills the seventeen 64-entry tables of the scripted waves.
void buildWaveScript(WaveScript& script);
void resetWaveState(WaveState& wave);
void spawnEnemy(GameState& g, int slot, EnemyKind kind, int multiplier, FirePattern firePattern,
                bool holdsLine);
void updateWaveScript(GameState& g, Platform& platform);

}  // namespace varkelo
