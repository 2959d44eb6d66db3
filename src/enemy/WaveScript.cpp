#include "enemy/WaveScript.h"

#include <initializer_list>

#include "core/Shared.h"
#include "enemy/Boss.h"
#include "enemy/Enemies.h"

namespace varkelo {

namespace {

// ---------------------------------------------------------------------------
// The scripted waves, one row per run of entries that share their values.
//
// A row covers the entries `first` to `last` of its wave's table. The kinds
// and the fire patterns are given as short lists that are used in turn, from
// the row's first entry on, starting over when the list runs out: {N} is a
// run of Normal enemies, {N, B, N, B} four entries in that order, and
// {Straight, Aimed} alternates between the two. Each table ends with its end
// marker right after its last row; everything after it is zero.

template <typename T>
struct InTurn {
    static constexpr int kMaxValues = 5;
    T values[kMaxValues]{};
    int count = 0;

    constexpr InTurn(std::initializer_list<T> list)
    {
        for (T value : list) {
            values[count++] = value;
        }
    }
    constexpr T at(int step) const { return values[step % count]; }
};

enum Movement : int { Leaves = 0, Holds = 1 };

struct ScriptRow {
    int wave;
    int first;
    int last;
    InTurn<EnemyKind> kinds;
    InTurn<FirePattern> patterns;
    int multiplier;
    Movement movement;
    int delayAfter;
};

constexpr EnemyKind N = EnemyKind::Normal;
constexpr EnemyKind B = EnemyKind::Big;
constexpr EnemyKind S = EnemyKind::Small;
constexpr FirePattern Straight = FirePattern::Straight;
constexpr FirePattern Aimed = FirePattern::Aimed;
constexpr FirePattern Ring = FirePattern::Ring;
constexpr FirePattern Spin = FirePattern::SpinningRing;

// clang-format off
constexpr ScriptRow kScriptRows[] = {
//   wave first last  kinds in turn      patterns in turn            mult  movement  delay
    { 1,   0,   4,   {N},               {Straight},                   1,  Leaves,   60},
    { 1,   5,   8,   {N},               {Straight},                   1,  Holds,    60},
    { 1,   9,   9,   {N},               {Straight},                   1,  Holds,   180},
    { 1,  10,  14,   {N},               {Aimed},                      1,  Leaves,   60},
    { 1,  15,  18,   {N},               {Aimed},                      1,  Holds,    60},
    { 1,  19,  19,   {N},               {Aimed},                      1,  Holds,   180},

    { 2,   0,   4,   {B},               {Straight},                   1,  Leaves,   60},
    { 2,   5,   8,   {B},               {Straight},                   1,  Holds,    60},
    { 2,   9,   9,   {B},               {Straight},                   1,  Holds,   180},
    { 2,  10,  14,   {B},               {Aimed},                      1,  Leaves,   60},
    { 2,  15,  18,   {B},               {Aimed},                      1,  Holds,    60},
    { 2,  19,  19,   {B},               {Aimed},                      1,  Holds,   180},

    { 3,   0,   4,   {S},               {Straight},                   3,  Leaves,   60},
    { 3,   5,   8,   {S},               {Straight},                   3,  Holds,    60},
    { 3,   9,   9,   {S},               {Straight},                   3,  Holds,   180},
    { 3,  10,  14,   {S},               {Aimed},                      3,  Leaves,   60},
    { 3,  15,  18,   {S},               {Aimed},                      3,  Holds,    60},
    { 3,  19,  19,   {S},               {Aimed},                      3,  Holds,   180},

    { 4,   0,   3,   {N, B, N, B},      {Straight},                   4,  Leaves,   60},
    { 4,   4,   6,   {N, B, N},         {Aimed},                      4,  Holds,    60},
    { 4,   7,   7,   {B},               {Aimed},                      4,  Holds,   180},
    { 4,   8,  11,   {N, S, N, S},      {Straight},                   6,  Leaves,   60},
    { 4,  12,  14,   {N, S, N},         {Aimed},                      6,  Holds,    60},
    { 4,  15,  15,   {S},               {Aimed},                      6,  Holds,   180},
    { 4,  16,  20,   {N, S, B, N, S},   {Straight},                   8,  Holds,    60},
    { 4,  21,  21,   {B},               {Ring},                       8,  Holds,    60},
    { 4,  22,  26,   {N, S, B, N, S},   {Aimed},                      8,  Holds,    60},
    { 4,  27,  27,   {B},               {Aimed},                      8,  Holds,   180},

    { 5,   0,   3,   {B},               {Aimed, Ring, Aimed, Ring},   6,  Holds,    60},
    { 5,   4,   4,   {B},               {Aimed},                      6,  Holds,   160},
    { 5,   5,   8,   {B},               {Aimed, Spin, Aimed, Spin},   6,  Holds,    60},
    { 5,   9,   9,   {B},               {Aimed},                      6,  Holds,   160},
    { 5,  10,  13,   {B},               {Aimed},                      6,  Holds,    60},
    { 5,  14,  14,   {B},               {Aimed},                      6,  Holds,   160},

    { 6,   0,   3,   {N},               {Ring},                       6,  Leaves,   60},
    { 6,   4,   4,   {N},               {Ring},                       6,  Leaves,  120},
    { 6,   5,   8,   {N},               {Spin},                       6,  Leaves,   60},
    { 6,   9,   9,   {N},               {Spin},                       6,  Leaves,  120},
    { 6,  10,  13,   {N},               {Ring},                       6,  Leaves,   60},
    { 6,  14,  14,   {N},               {Ring},                       6,  Leaves,  120},
    { 6,  15,  18,   {N},               {Spin},                       6,  Leaves,   60},
    { 6,  19,  19,   {N},               {Spin},                       6,  Leaves,  120},

    { 7,   0,   8,   {S},               {Spin},                      10,  Leaves,   30},
    { 7,   9,   9,   {S},               {Spin},                      10,  Leaves,  100},
    { 7,  10,  18,   {S},               {Aimed},                     10,  Holds,    10},
    { 7,  19,  19,   {S},               {Aimed},                     10,  Holds,   100},

    // Entry e is Small when e % 3 is 0, Normal when 1, Big when 2.
    { 8,   0,  17,   {S, N, B},         {Aimed},                     10,  Leaves,   30},

    // Normal: even entries Straight, odd ones Aimed; Big (from the odd entry
    // 15): odd entries Straight, even ones Aimed.
    { 9,   0,  13,   {N},               {Straight, Aimed},           10,  Leaves,   20},
    { 9,  14,  14,   {N},               {Straight},                  10,  Leaves,   60},
    { 9,  15,  28,   {B},               {Straight, Aimed},           10,  Leaves,   20},
    { 9,  29,  29,   {B},               {Straight},                  10,  Leaves,   60},

    {10,   0,   2,   {B},               {Ring},                      30,  Holds,   300},
    {10,   3,   4,   {B},               {Spin},                      30,  Holds,   300},

    {11,   0,   8,   {N},               {Straight},                  13,  Holds,     0},
    {11,   9,   9,   {N},               {Straight},                  13,  Holds,   120},
    {11,  10,  23,   {S},               {Straight},                  13,  Holds,     0},
    {11,  24,  24,   {S},               {Straight},                  13,  Holds,   120},
    {11,  25,  28,   {B},               {Straight},                  13,  Holds,     0},
    {11,  29,  29,   {B},               {Straight},                  13,  Holds,   120},

    // Even entries Aimed, odd ones Straight; then the holding entries with a
    // pause of 120 after entries 12, 15, 18 and 21.
    {12,   0,   9,   {N},               {Aimed, Straight},           13,  Leaves,   60},
    {12,  10,  11,   {N},               {Aimed},                     15,  Holds,     0},
    {12,  12,  12,   {N},               {Aimed},                     15,  Holds,   120},
    {12,  13,  14,   {N},               {Aimed},                     15,  Holds,     0},
    {12,  15,  15,   {N},               {Aimed},                     15,  Holds,   120},
    {12,  16,  17,   {N},               {Aimed},                     15,  Holds,     0},
    {12,  18,  18,   {N},               {Aimed},                     15,  Holds,   120},
    {12,  19,  20,   {N},               {Aimed},                     15,  Holds,     0},
    {12,  21,  21,   {N},               {Aimed},                     15,  Holds,   120},

    {13,   0,   8,   {N},               {Straight},                  15,  Leaves,   10},
    {13,   9,   9,   {N},               {Straight},                  15,  Leaves,   60},
    {13,  10,  18,   {B},               {Aimed},                     17,  Holds,     0},
    {13,  19,  19,   {B},               {Aimed},                     17,  Holds,   180},

    {14,   0,  18,   {S},               {Aimed},                     18,  Holds,     0},
    {14,  19,  19,   {S},               {Aimed},                     18,  Holds,   180},
    {14,  20,  38,   {B},               {Aimed},                     18,  Holds,     0},
    {14,  39,  39,   {B},               {Aimed},                     18,  Holds,   180},

    {15,   0,   1,   {N, B},            {Aimed},                     18,  Leaves,    0},
    {15,   2,   2,   {N},               {Aimed},                     18,  Holds,     0},
    {15,   3,   3,   {B},               {Aimed},                     18,  Holds,   180},
    {15,   4,   5,   {N, B},            {Aimed},                     18,  Leaves,    0},
    {15,   6,   6,   {N},               {Aimed},                     18,  Holds,     0},
    {15,   7,   7,   {B},               {Aimed},                     18,  Holds,   180},
    {15,   8,   9,   {N, B},            {Aimed},                     18,  Leaves,    0},
    {15,  10,  10,   {N},               {Ring},                      18,  Holds,     0},
    {15,  11,  11,   {B},               {Ring},                      18,  Holds,   300},
    {15,  12,  12,   {B},               {Ring},                      50,  Holds,     0},
    {15,  13,  13,   {B},               {Spin},                      50,  Holds,   300},
    {15,  14,  14,   {B},               {Ring},                      60,  Holds,     0},
    {15,  15,  15,   {B},               {Spin},                      60,  Holds,     0},
    {15,  16,  16,   {B},               {Ring},                      60,  Holds,     0},
    {15,  17,  17,   {B},               {Spin},                      60,  Holds,   180},
};
// clang-format on

// The last scripted wave; the wave after it is the boss stage.
constexpr int kLastScriptedWave = kBossWave - 1;

constexpr int kSpawnLeft = 80;
constexpr int kSpawnRange = 480;
constexpr int kWavePause = 120;
constexpr int kRandomSpawnPeriod = 180;
constexpr int kNoSlot = -1;

// A slot is taken only when its enemy is gone and its death animation over.
int findFreeSlot(const GameState& g, bool spareBossSlot)
{
    for (int i = 0; i < kEnemySlotCount; ++i) {
        if (spareBossSlot && i == kBossSlot) {
            continue;
        }
        if (isEnemySlotFree(g.enemySlots[i])) {
            return i;
        }
    }
    return kNoSlot;
}

// The first random draw of every spawn: centre on the top edge of the window.
void placeAtTop(Random& random, EnemySlot& slot)
{
    slot.x = static_cast<float>(kSpawnLeft + nextRandom(random) % kSpawnRange);
    slot.y = 0.0f;
}

EnemyKind randomKind(Random& random)
{
    const int r = nextRandom(random) % 10;
    if (r <= 5) {
        return EnemyKind::Normal;
    }
    return r <= 7 ? EnemyKind::Big : EnemyKind::Small;
}

FirePattern randomPattern(Random& random)
{
    const int p = nextRandom(random) % 20;
    if (p <= 9) {
        return FirePattern::Straight;
    }
    if (p <= 13) {
        return FirePattern::Aimed;
    }
    return p <= 16 ? FirePattern::Ring : FirePattern::SpinningRing;
}

// Six random draws, in this order: x, kind, money, experience, pattern,
// movement.
void spawnRandomEnemy(GameState& g, int index)
{
    EnemySlot& slot = g.enemySlots[index];
    placeAtTop(g.random, slot);
    slot.alive = true;
    slot.kind = randomKind(g.random);
    setKindStats(g.random, slot, slot.kind);
    applyMultiplier(slot, g.stats.level + 3);
    slot.firePattern = randomPattern(g.random);
    slot.holdsLine = nextRandom(g.random) % 2 != 0;
}

void runScriptedWaves(GameState& g, Platform& platform)
{
    WaveState& wave = g.wave;
    if (wave.waveNumber == kBossWave && wave.spawnDelay <= 0) {
        startBossStage(g);
        return;
    }
    if (wave.spawnDelay > 0) {
        wave.spawnDelay -= 1;
        return;
    }

    const WaveEntry& entry = g.waveScript.tables[wave.waveIndex][wave.entryIndex];
    if (entry.endOfWave != 0) {
        // The wave is over only when none of its enemies is left.
        if (wave.aliveCount != 0) {
            return;
        }
        wave.waveNumber += 1;
        wave.waveIndex += 1;
        wave.entryIndex = 0;
        wave.spawnDelay = kWavePause;
        wave.bannerVisible = true;
        playEffect(g, platform, g.assets.waveChangeSound, 2.0f);
        return;
    }

    wave.bannerVisible = false;
    const int slot = findFreeSlot(g, false);
    if (slot == kNoSlot) {
        // Tried again next frame, in the same place of the script.
        return;
    }
    spawnEnemy(g, slot, entry.kind, entry.multiplier, entry.firePattern, entry.holdsLine != 0);
    wave.entryIndex += 1;
    wave.spawnDelay = entry.delayAfter;
    wave.aliveCount += 1;
}

void runRandomSpawner(GameState& g)
{
    WaveState& wave = g.wave;
    if (wave.randomSpawnTimer > 0) {
        wave.randomSpawnTimer -= 1;
        return;
    }
    // The boss's slot is never given to an ordinary enemy.
    const int slot = findFreeSlot(g, true);
    if (slot != kNoSlot) {
        spawnRandomEnemy(g, slot);
    }
    wave.randomSpawnTimer = kRandomSpawnPeriod;
}

}  // namespace

void buildWaveScript(WaveScript& script)
{
    script = WaveScript{};
    int entryCount[kWaveTableCount] = {};
    for (const ScriptRow& row : kScriptRows) {
        for (int e = row.first; e <= row.last; ++e) {
            const int step = e - row.first;
            WaveEntry& entry = script.tables[row.wave][e];
            entry.endOfWave = 0;
            entry.kind = row.kinds.at(step);
            entry.firePattern = row.patterns.at(step);
            entry.multiplier = row.multiplier;
            entry.holdsLine = row.movement;
            entry.delayAfter = row.delayAfter;
        }
        if (row.last + 1 > entryCount[row.wave]) {
            entryCount[row.wave] = row.last + 1;
        }
    }
    // Table 0 is only an end marker, so a new game starts by announcing wave
    // 1; the table after the last wave is never read.
    for (int wave = 0; wave <= kLastScriptedWave; ++wave) {
        script.tables[wave][entryCount[wave]].endOfWave = 1;
    }
}

void resetWaveState(WaveState& wave)
{
    wave = WaveState{};
    wave.spawnDelay = 60;
}

void spawnEnemy(GameState& g, int slot, EnemyKind kind, int multiplier, FirePattern firePattern,
                bool holdsLine)
{
    // The slot keeps its shots, flash and pop-up data and volley counter.
    EnemySlot& enemy = g.enemySlots[slot];
    placeAtTop(g.random, enemy);
    enemy.alive = true;
    enemy.kind = kind;
    setKindStats(g.random, enemy, kind);
    applyMultiplier(enemy, multiplier);
    enemy.firePattern = firePattern;
    enemy.holdsLine = holdsLine;
}

void updateWaveScript(GameState& g, Platform& platform)
{
    if (!g.wave.bossStage) {
        runScriptedWaves(g, platform);
    } else if (!g.boss.cutscene) {
        runRandomSpawner(g);
    }
}

}  // namespace varkelo
