#include "enemy/WaveScript.h"

namespace varkelo {

void buildWaveScript(WaveScript& script)
{
    script = WaveScript{};
    script.tables[0][0].endOfWave = 1;
}

void resetWaveState(WaveState& wave)
{
    wave = WaveState{};
    wave.spawnDelay = 60;
}

void spawnEnemy(GameState&, int, EnemyKind, int, FirePattern, bool) {}
void updateWaveScript(GameState&, Platform&) {}

}  // namespace varkelo
