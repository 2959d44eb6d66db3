/*
 * Pins down the wave tables, the stats of a spawned enemy and the frame in which each spawn
 * happens. The table tests build a script and read it directly; the timeline tests place an
 * EnemyWorld at some point of the script and run whole frames, in which enemies also move; the
 * boss stage tests call updateWaveScript alone, so enemies stay where they spawned. Random results
 * are checked by seeding the state's generator, running the code, seeding it again with the same
 * number and repeating the draws in the expected order. A change in the order of draws or in a
 * delay therefore shows up here.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <vector>

#include "enemy_world.h"

namespace varkelo {
namespace {

using test::EnemyWorld;

constexpr EnemyKind N = EnemyKind::Normal;
constexpr EnemyKind B = EnemyKind::Big;
constexpr EnemyKind S = EnemyKind::Small;
constexpr FirePattern Str = FirePattern::Straight;
constexpr FirePattern Aim = FirePattern::Aimed;
constexpr FirePattern Ring = FirePattern::Ring;
constexpr FirePattern Spin = FirePattern::SpinningRing;

std::unique_ptr<WaveScript> builtScript()
{
    // The script is value-initialised before the builder writes to it, so the checks for zeros see
    // what buildWaveScript leaves untouched.
    auto script = std::make_unique<WaveScript>();
    buildWaveScript(*script);
    return script;
}

// Normal and Straight count as the zero kind and pattern, so neither tells a real entry from an
// unused one. That is left to the multiplier, which is above 0 in each real entry.
bool isZero(const WaveEntry& e)
{
    return e.endOfWave == 0 && e.kind == N && e.firePattern == Str && e.multiplier == 0 &&
           e.holdsLine == 0 && e.delayAfter == 0;
}

// --- the tables ---------------------------------------------------------------

TEST(WaveScriptTables, EveryWaveHasItsEntriesThenAnEndMarkerThenZeros)
{
    const auto script = builtScript();
    // The count is also the index of the end marker. Table 0 has no entries, so its marker is
    // entry 0; table 16 has not even a marker, which the -1 stands for.
    const int entryCounts[kWaveTableCount] = {0,  20, 20, 20, 28, 15, 20, 20, 18,
                                              30, 5,  30, 22, 20, 40, 18, -1};
    for (int wave = 0; wave < kWaveTableCount; ++wave) {
        SCOPED_TRACE(wave);
        const WaveEntry* table = script->tables[wave];
        const int count = entryCounts[wave];
        for (int e = 0; e < count; ++e) {
            ASSERT_EQ(table[e].endOfWave, 0) << "entry " << e;
            ASSERT_GT(table[e].multiplier, 0) << "entry " << e;  // no gap in the list
        }
        if (count >= 0) {
            const WaveEntry& marker = table[count];
            EXPECT_NE(marker.endOfWave, 0);
            EXPECT_EQ(marker.multiplier, 0);
            EXPECT_EQ(marker.delayAfter, 0);
            EXPECT_EQ(marker.holdsLine, 0);
        }
        // For table 16 the count of -1 makes this start at entry 0, so the whole table must be
        // zero.
        for (int e = count + 1; e < kWaveTableLength; ++e) {
            ASSERT_TRUE(isZero(table[e])) << "entry " << e;
        }
    }
}

// One expected table entry, with the fields in the order the rows list them. The row {5, 4, B,
// Aim, 6, 1, 160} says that entry 4 of wave 5 is a Big enemy with Aimed fire and multiplier 6 that
// holds the line, with a delay of 160 after it.
struct Row {
    int wave;
    int entry;
    EnemyKind kind;
    FirePattern pattern;
    int multiplier;
    int holds;
    int delay;
};

// The samples sit mostly at the ends of runs, where a loop bound that is off by one would show. In
// wave 1, entries 4 and 5 lie on either side of the change in holdsLine, and entry 9 carries the
// long delay that closes the first ten.
TEST(WaveScriptTables, SampleEntriesOfEveryWave)
{
    const Row rows[] = {
        {1, 0, N, Str, 1, 0, 60},      {1, 4, N, Str, 1, 0, 60},      {1, 5, N, Str, 1, 1, 60},
        {1, 9, N, Str, 1, 1, 180},     {1, 10, N, Aim, 1, 0, 60},     {1, 14, N, Aim, 1, 0, 60},
        {1, 15, N, Aim, 1, 1, 60},     {1, 19, N, Aim, 1, 1, 180},    {2, 0, B, Str, 1, 0, 60},
        {2, 8, B, Str, 1, 1, 60},      {2, 9, B, Str, 1, 1, 180},     {2, 12, B, Aim, 1, 0, 60},
        {2, 16, B, Aim, 1, 1, 60},     {2, 19, B, Aim, 1, 1, 180},    {3, 0, S, Str, 3, 0, 60},
        {3, 5, S, Str, 3, 1, 60},      {3, 9, S, Str, 3, 1, 180},     {3, 10, S, Aim, 3, 0, 60},
        {3, 17, S, Aim, 3, 1, 60},     {3, 19, S, Aim, 3, 1, 180},    {4, 0, N, Str, 4, 0, 60},
        {4, 1, B, Str, 4, 0, 60},      {4, 2, N, Str, 4, 0, 60},      {4, 3, B, Str, 4, 0, 60},
        {4, 4, N, Aim, 4, 1, 60},      {4, 5, B, Aim, 4, 1, 60},      {4, 6, N, Aim, 4, 1, 60},
        {4, 7, B, Aim, 4, 1, 180},     {4, 8, N, Str, 6, 0, 60},      {4, 9, S, Str, 6, 0, 60},
        {4, 11, S, Str, 6, 0, 60},     {4, 12, N, Aim, 6, 1, 60},     {4, 13, S, Aim, 6, 1, 60},
        {4, 15, S, Aim, 6, 1, 180},    {4, 16, N, Str, 8, 1, 60},     {4, 17, S, Str, 8, 1, 60},
        {4, 18, B, Str, 8, 1, 60},     {4, 19, N, Str, 8, 1, 60},     {4, 20, S, Str, 8, 1, 60},
        {4, 21, B, Ring, 8, 1, 60},    {4, 22, N, Aim, 8, 1, 60},     {4, 24, B, Aim, 8, 1, 60},
        {4, 26, S, Aim, 8, 1, 60},     {4, 27, B, Aim, 8, 1, 180},    {5, 0, B, Aim, 6, 1, 60},
        {5, 1, B, Ring, 6, 1, 60},     {5, 2, B, Aim, 6, 1, 60},      {5, 3, B, Ring, 6, 1, 60},
        {5, 4, B, Aim, 6, 1, 160},     {5, 5, B, Aim, 6, 1, 60},      {5, 6, B, Spin, 6, 1, 60},
        {5, 8, B, Spin, 6, 1, 60},     {5, 9, B, Aim, 6, 1, 160},     {5, 10, B, Aim, 6, 1, 60},
        {5, 14, B, Aim, 6, 1, 160},    {6, 0, N, Ring, 6, 0, 60},     {6, 4, N, Ring, 6, 0, 120},
        {6, 5, N, Spin, 6, 0, 60},     {6, 9, N, Spin, 6, 0, 120},    {6, 10, N, Ring, 6, 0, 60},
        {6, 14, N, Ring, 6, 0, 120},   {6, 18, N, Spin, 6, 0, 60},    {6, 19, N, Spin, 6, 0, 120},
        {7, 0, S, Spin, 10, 0, 30},    {7, 8, S, Spin, 10, 0, 30},    {7, 9, S, Spin, 10, 0, 100},
        {7, 10, S, Aim, 10, 1, 10},    {7, 18, S, Aim, 10, 1, 10},    {7, 19, S, Aim, 10, 1, 100},
        {8, 0, S, Aim, 10, 0, 30},     {8, 1, N, Aim, 10, 0, 30},     {8, 2, B, Aim, 10, 0, 30},
        {8, 17, B, Aim, 10, 0, 30},    {9, 0, N, Str, 10, 0, 20},     {9, 1, N, Aim, 10, 0, 20},
        {9, 13, N, Aim, 10, 0, 20},    {9, 14, N, Str, 10, 0, 60},    {9, 15, B, Str, 10, 0, 20},
        {9, 16, B, Aim, 10, 0, 20},    {9, 28, B, Aim, 10, 0, 20},    {9, 29, B, Str, 10, 0, 60},
        {10, 0, B, Ring, 30, 1, 300},  {10, 2, B, Ring, 30, 1, 300},  {10, 3, B, Spin, 30, 1, 300},
        {10, 4, B, Spin, 30, 1, 300},  {11, 0, N, Str, 13, 1, 0},     {11, 8, N, Str, 13, 1, 0},
        {11, 9, N, Str, 13, 1, 120},   {11, 10, S, Str, 13, 1, 0},    {11, 23, S, Str, 13, 1, 0},
        {11, 24, S, Str, 13, 1, 120},  {11, 25, B, Str, 13, 1, 0},    {11, 28, B, Str, 13, 1, 0},
        {11, 29, B, Str, 13, 1, 120},  {12, 0, N, Aim, 13, 0, 60},    {12, 1, N, Str, 13, 0, 60},
        {12, 8, N, Aim, 13, 0, 60},    {12, 9, N, Str, 13, 0, 60},    {12, 10, N, Aim, 15, 1, 0},
        {12, 12, N, Aim, 15, 1, 120},  {12, 21, N, Aim, 15, 1, 120},  {13, 0, N, Str, 15, 0, 10},
        {13, 8, N, Str, 15, 0, 10},    {13, 9, N, Str, 15, 0, 60},    {13, 10, B, Aim, 17, 1, 0},
        {13, 18, B, Aim, 17, 1, 0},    {13, 19, B, Aim, 17, 1, 180},  {14, 0, S, Aim, 18, 1, 0},
        {14, 18, S, Aim, 18, 1, 0},    {14, 19, S, Aim, 18, 1, 180},  {14, 20, B, Aim, 18, 1, 0},
        {14, 38, B, Aim, 18, 1, 0},    {14, 39, B, Aim, 18, 1, 180},  {15, 0, N, Aim, 18, 0, 0},
        {15, 1, B, Aim, 18, 0, 0},     {15, 2, N, Aim, 18, 1, 0},     {15, 3, B, Aim, 18, 1, 180},
        {15, 4, N, Aim, 18, 0, 0},     {15, 5, B, Aim, 18, 0, 0},     {15, 6, N, Aim, 18, 1, 0},
        {15, 7, B, Aim, 18, 1, 180},   {15, 8, N, Aim, 18, 0, 0},     {15, 9, B, Aim, 18, 0, 0},
        {15, 10, N, Ring, 18, 1, 0},   {15, 11, B, Ring, 18, 1, 300}, {15, 12, B, Ring, 50, 1, 0},
        {15, 13, B, Spin, 50, 1, 300}, {15, 14, B, Ring, 60, 1, 0},   {15, 15, B, Spin, 60, 1, 0},
        {15, 16, B, Ring, 60, 1, 0},   {15, 17, B, Spin, 60, 1, 180},
    };
    const auto script = builtScript();
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "wave " << row.wave << " entry " << row.entry);
        const WaveEntry& e = script->tables[row.wave][row.entry];
        EXPECT_EQ(e.endOfWave, 0);
        EXPECT_EQ(e.kind, row.kind);
        EXPECT_EQ(e.firePattern, row.pattern);
        EXPECT_EQ(e.multiplier, row.multiplier);
        EXPECT_EQ(e.holdsLine, row.holds);
        EXPECT_EQ(e.delayAfter, row.delay);
    }
}

TEST(WaveScriptTables, TheWavesDescribedByARuleFollowIt)
{
    const auto script = builtScript();
    // Wave 8: Small, Normal, Big by e % 3.
    const EnemyKind wave8[3] = {S, N, B};
    for (int e = 0; e < 18; ++e) {
        EXPECT_EQ(script->tables[8][e].kind, wave8[e % 3]) << e;
    }
    // Wave 9: Normal even Straight / odd Aimed, Big odd Straight / even Aimed,
    // the last of each run Straight.
    for (int e = 0; e < 30; ++e) {
        const bool last = e == 14 || e == 29;
        // The parity flips where the Big run begins, so entries 14 and 15 are both Straight and 16
        // is the next Aimed one.
        const bool straight = last || (e < 15 ? e % 2 == 0 : e % 2 == 1);
        EXPECT_EQ(script->tables[9][e].firePattern, straight ? Str : Aim) << e;
        EXPECT_EQ(script->tables[9][e].kind, e < 15 ? N : B) << e;
    }
    // Wave 12: even Aimed / odd Straight, then 120 after 12, 15, 18 and 21.
    for (int e = 0; e < 22; ++e) {
        const WaveEntry& entry = script->tables[12][e];
        if (e < 10) {
            EXPECT_EQ(entry.firePattern, e % 2 == 0 ? Aim : Str) << e;
        } else {
            // From entry 10 on the enemies come in threes: 10, 11 and 12 follow each other with no
            // delay, then 120 passes before 13.
            const bool pause = e == 12 || e == 15 || e == 18 || e == 21;
            EXPECT_EQ(entry.delayAfter, pause ? 120 : 0) << e;
        }
    }
}

// --- spawning -----------------------------------------------------------------

struct KindRow {
    EnemyKind kind;
    float size, radius;
    int hp, contactDamage;
    // Spans and bases of the two rewards. The span is the number of different rewards a kind can
    // give, and the base is the smallest one before the factor of 10.
    int moneySpan, moneyBase, expSpan, expBase;
    float speed;
    int firstCooldown;
};

// Stats before the multiplier; rewards are (random draw % span + base) x 10.
constexpr KindRow kKinds[] = {
    {N, 32.0f, 16.0f, 3, 2, 5, 1, 3, 1, 4.0f, 10},
    {B, 64.0f, 32.0f, 5, 3, 5, 3, 3, 2, 2.0f, 20},
    {S, 16.0f, 8.0f, 2, 1, 6, 5, 3, 3, 6.0f, 5},
};

// Finds the row by its kind, so the order of kKinds need not match the enum. A kind without a row
// gets the first one, Normal.
const KindRow& kindRow(EnemyKind kind)
{
    for (const KindRow& row : kKinds) {
        if (row.kind == kind) {
            return row;
        }
    }
    return kKinds[0];
}

// The enemy a spawn must make, given the x and the two rewards drawn.
void expectFreshEnemy(const EnemySlot& enemy, EnemyKind kind, int multiplier, int x, int moneyDraw,
                      int expDraw)
{
    // The multiplier scales hit points, contact damage and both rewards, but not size, speed or
    // the first cooldown. Since y must still be 0, this has to be called before the enemy has
    // moved.
    const KindRow& k = kindRow(kind);
    EXPECT_TRUE(enemy.alive);
    EXPECT_EQ(enemy.kind, kind);
    // The spawn range is 80 to 559: a draw of 1000 leaves 40 and puts the enemy at 120.
    EXPECT_EQ(enemy.x, static_cast<float>(80 + x % 480));
    EXPECT_EQ(enemy.y, 0.0f);
    EXPECT_EQ(enemy.width, k.size);
    EXPECT_EQ(enemy.height, k.size);
    EXPECT_EQ(enemy.radius, k.radius);
    EXPECT_EQ(enemy.hp, k.hp * multiplier);
    EXPECT_EQ(enemy.maxHp, k.hp * multiplier);
    EXPECT_EQ(enemy.contactDamage, k.contactDamage * multiplier);
    // For a Normal enemy with multiplier 2, a money draw of 7 gives (7 % 5 + 1) * 10 * 2 = 60.
    EXPECT_EQ(enemy.moneyReward, (moneyDraw % k.moneySpan + k.moneyBase) * 10 * multiplier);
    EXPECT_EQ(enemy.expReward, (expDraw % k.expSpan + k.expBase) * 10 * multiplier);
    EXPECT_EQ(enemy.speed, k.speed);
    EXPECT_EQ(enemy.fireCooldown, k.firstCooldown);
    EXPECT_EQ(enemy.multiplier, multiplier);
}

// The seed also picks the slot, kind, multiplier, pattern and movement, each by a different
// modulus so that the combinations vary. Seed 10 spawns a Big enemy in slot 10 with multiplier 4
// and Ring fire that holds the line.
TEST(Spawning, AnEnemyGetsItsKindsStatsFromThreeDrawsInOrder)
{
    EnemyWorld w;
    const FirePattern patterns[] = {Str, Aim, Ring, Spin};
    for (unsigned seed = 1; seed <= 30; ++seed) {
        const KindRow& k = kKinds[seed % 3];
        const int multiplier = static_cast<int>(seed % 7) + 1;
        const FirePattern pattern = patterns[seed % 4];
        const bool holds = seed % 2 == 0;
        SCOPED_TRACE(seed);
        EnemySlot& enemy = w.g.enemySlots[seed];
        // Left by an earlier occupant: kept by the spawn.
        enemy.shots[3].active = true;
        enemy.ringIndex = 2;
        enemy.expPopup.digitCount = 3;
        enemy.flashTimer = 7;

        seedRandom(w.g.random, seed);
        spawnEnemy(w.g, static_cast<int>(seed), k.kind, multiplier, pattern, holds);
        // Seeding again replays the numbers the spawn drew. The order x, money, experience is part
        // of the expectation: swapping two draws in spawnEnemy would give other rewards for the
        // same seed.
        seedRandom(w.g.random, seed);
        const int x = nextRandom(w.g.random);
        const int money = nextRandom(w.g.random);
        const int exp = nextRandom(w.g.random);
        expectFreshEnemy(enemy, k.kind, multiplier, x, money, exp);
        EXPECT_EQ(enemy.firePattern, pattern);
        EXPECT_EQ(enemy.holdsLine, holds);
        EXPECT_TRUE(enemy.shots[3].active);
        EXPECT_EQ(enemy.ringIndex, 2);
        EXPECT_EQ(enemy.expPopup.digitCount, 3);
        EXPECT_EQ(enemy.flashTimer, 7);
    }
}

// --- the scripted timeline ----------------------------------------------------

int aliveSlots(const GameState& g)
{
    // Counts the alive flags themselves instead of reading wave.aliveCount, which does not include
    // the boss stage's random spawns. A slot that is only flashing is not counted.
    int count = 0;
    for (const EnemySlot& slot : g.enemySlots) {
        count += slot.alive ? 1 : 0;
    }
    return count;
}

// A delay of n lets n frames pass and acts in the one after. The 120 set in frame 61 is counted
// down in frames 62 to 181, so the first enemy comes in frame 182; its delay of 60 puts the second
// in frame 243.
TEST(WaveTimeline, ANewGameAnnouncesWaveOneThenSendsItsFirstEnemy)
{
    EnemyWorld w;
    for (int frame = 1; frame <= 60; ++frame) {
        w.frame();
        ASSERT_EQ(w.g.wave.waveNumber, 0) << frame;
    }
    w.frame();  // 61st frame of play
    EXPECT_EQ(w.g.wave.waveNumber, 1);
    EXPECT_EQ(w.g.wave.waveIndex, 1);
    EXPECT_EQ(w.g.wave.entryIndex, 0);
    EXPECT_EQ(w.g.wave.spawnDelay, 120);
    EXPECT_TRUE(w.g.wave.bannerVisible);
    const std::vector<LoggedCall> sounds = w.platform.callsInFrame(61, LoggedCall::Op::PlaySound);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].handle, test::kWaveChangeSound);
    EXPECT_FALSE(sounds[0].loop);
    EXPECT_FLOAT_EQ(sounds[0].volume, 2.0f);
    EXPECT_EQ(w.g.effectVoice, sounds[0].voice);

    while (w.frameNumber() < 181) {
        w.frame();
        ASSERT_EQ(aliveSlots(w.g), 0) << w.frameNumber();
        ASSERT_TRUE(w.g.wave.bannerVisible);
    }
    w.frame();  // 121 frames after the banner
    ASSERT_EQ(aliveSlots(w.g), 1);
    const EnemySlot& first = w.g.enemySlots[0];
    EXPECT_TRUE(first.alive);
    EXPECT_EQ(first.kind, N);
    EXPECT_EQ(first.firePattern, Str);
    EXPECT_FALSE(first.holdsLine);
    EXPECT_EQ(first.multiplier, 1);
    EXPECT_EQ(first.y, 4.0f);  // it moved in its spawn frame
    // The banner stays up for the whole delay and goes in the frame that takes the wave's first
    // step.
    EXPECT_FALSE(w.g.wave.bannerVisible);
    EXPECT_EQ(w.g.wave.aliveCount, 1);
    EXPECT_EQ(w.g.wave.entryIndex, 1);
    EXPECT_EQ(w.g.wave.spawnDelay, 60);

    while (w.frameNumber() < 242) {
        w.frame();
        ASSERT_EQ(aliveSlots(w.g), 1) << w.frameNumber();
    }
    w.frame();  // delay 60: the next step 61 frames later
    EXPECT_TRUE(w.g.enemySlots[1].alive);
    EXPECT_EQ(w.g.wave.aliveCount, 2);
}

// Puts the script on the end marker of the wave before `wave`, as if that
// wave had just been cleared.
void atEndOfWave(GameState& g, int wave)
{
    // Expects a wave from 1 to 16, because the table before it must have an end marker for the
    // search to stop at. For wave 11 it stops at entry 5 of table 10. With no delay left and no
    // enemies counted as alive, the next frame starts the wave.
    g.wave.waveNumber = wave - 1;
    g.wave.waveIndex = wave - 1;
    int marker = 0;
    while (g.waveScript.tables[wave - 1][marker].endOfWave == 0) {
        ++marker;
    }
    g.wave.entryIndex = marker;
    g.wave.spawnDelay = 0;
}

// The banner appears in frame 1 with a delay of 120, so the first enemy comes in frame 122.
// Entries with a delay of 0 still take one frame each, which puts the tenth in frame 131. That
// entry's own delay of 120 then holds the eleventh back until frame 252.
TEST(WaveTimeline, WaveElevenSendsTenNormalsInTenConsecutiveFrames)
{
    EnemyWorld w;
    atEndOfWave(w.g, 11);
    w.frame();
    ASSERT_EQ(w.g.wave.waveNumber, 11);
    while (w.frameNumber() < 121) {
        w.frame();
    }
    ASSERT_EQ(aliveSlots(w.g), 0);
    for (int n = 1; n <= 10; ++n) {
        w.frame();
        ASSERT_EQ(aliveSlots(w.g), n) << "frame " << w.frameNumber();
        // A scripted spawn takes the lowest free slot, so with nobody leaving, the nth enemy sits
        // in slot n - 1.
        EXPECT_EQ(w.g.enemySlots[n - 1].kind, N);
    }
    EXPECT_EQ(w.g.wave.spawnDelay, 120);
    while (w.frameNumber() < 251) {
        w.frame();
        ASSERT_EQ(aliveSlots(w.g), 10) << "frame " << w.frameNumber();
    }
    w.frame();
    EXPECT_EQ(aliveSlots(w.g), 11);
    EXPECT_EQ(w.g.enemySlots[10].kind, S);
}

TEST(WaveTimeline, TheLastLeavingEnemyLetsTheWaveEndInTheNextFrame)
{
    EnemyWorld w;
    // A wave of one Small enemy that flies through.
    WaveEntry* table = w.g.waveScript.tables[1];
    // Entry 0 has no delay after it, so the script reaches the marker in the very next frame and
    // has to wait there for the enemy to leave. This changes only the script held by this test's
    // own world.
    table[0] = WaveEntry{0, S, Str, 1, 0, 0};
    table[1] = WaveEntry{1, N, Str, 0, 0, 0};
    table[2] = WaveEntry{};
    w.g.wave.waveNumber = 1;
    w.g.wave.waveIndex = 1;
    w.g.wave.spawnDelay = 0;

    w.frame();  // spawned and moved to y 6
    const EnemySlot& enemy = w.g.enemySlots[0];
    ASSERT_TRUE(enemy.alive);
    ASSERT_EQ(enemy.y, 6.0f);
    // A Small enemy moves 6 a frame, its spawn frame included, so after 160 frames it is at 960
    // and still counts as alive.
    while (w.frameNumber() < 160) {
        w.frame();
    }
    EXPECT_TRUE(enemy.alive);
    EXPECT_EQ(enemy.y, 960.0f);
    EXPECT_EQ(w.g.wave.entryIndex, 1);  // waiting on the end marker
    w.frame();                          // 966: gone
    EXPECT_FALSE(enemy.alive);
    EXPECT_EQ(w.g.wave.aliveCount, 0);
    EXPECT_EQ(w.g.wave.waveNumber, 1);
    EXPECT_TRUE(w.framesWithSound(test::kWaveChangeSound).empty());
    // Within a frame the script steps before the enemies move. In frame 161 it still saw one enemy
    // alive and waited; the enemy left later in that same frame, so the next wave starts in 162.
    w.frame();
    EXPECT_EQ(w.g.wave.waveNumber, 2);
    EXPECT_EQ(w.framesWithSound(test::kWaveChangeSound), std::vector<int>{162});
}

TEST(WaveTimeline, AFullHouseMakesTheStepWaitInItsPlace)
{
    EnemyWorld w;
    atEndOfWave(w.g, 2);
    w.frame();
    while (w.g.wave.spawnDelay > 0) {
        w.frame();
    }
    // Every slot taken: alive, or still showing a death animation.
    for (int i = 0; i < kEnemySlotCount; ++i) {
        EnemySlot& slot = w.g.enemySlots[i];
        // The enemies are parked on the line with a cooldown far longer than the few frames run
        // here, so that the slots stay as they are set.
        slot.x = 320.0f;
        slot.y = 112.0f;
        slot.holdsLine = true;
        slot.fireCooldown = 1000;
        // Even slots are alive and odd ones only flashing, because either flag alone must keep a
        // slot from being used.
        slot.alive = i % 2 == 0;
        slot.flashing = !slot.alive;
    }
    seedRandom(w.g.random, 5);
    for (int frame = 0; frame < 5; ++frame) {
        w.frame();
        // The step is neither skipped nor given a new delay; it is tried again each frame. The
        // alive count stays 0, as it follows the script's own spawns and not the flags set by hand
        // above.
        ASSERT_EQ(w.g.wave.entryIndex, 0);
        ASSERT_EQ(w.g.wave.spawnDelay, 0);
        ASSERT_EQ(w.g.wave.aliveCount, 0);
        // The banner goes as soon as the step is due, even though no enemy could be placed.
        ASSERT_FALSE(w.g.wave.bannerVisible);
    }
    const int untouchedDraw = nextRandom(w.g.random);
    seedRandom(w.g.random, 5);
    EXPECT_EQ(nextRandom(w.g.random), untouchedDraw);  // no spawn drew a number

    // Slot 4 frees up first: the scripted waves may use it.
    w.g.enemySlots[kBossSlot].alive = false;
    w.g.enemySlots[kBossSlot].flashing = false;
    w.frame();
    EXPECT_TRUE(w.g.enemySlots[kBossSlot].alive);
    EXPECT_EQ(w.g.enemySlots[kBossSlot].kind, B);  // wave 2, entry 0
    EXPECT_EQ(w.g.wave.entryIndex, 1);
    EXPECT_EQ(w.g.wave.spawnDelay, 60);
    EXPECT_EQ(w.g.wave.aliveCount, 1);
}

// Counts the calls to the hook, so a test can tell that it ran once and not too early. The hook
// must find bossStage already set when it is called.
struct CountingHooks : GameHooks {
    int bossStageStarts = 0;
    void afterBossStageStart(GameState& g) override
    {
        ++bossStageStarts;
        EXPECT_TRUE(g.wave.bossStage);
    }
};

// The script starts on the end marker of table 15. Frame 1 announces wave 16 with a delay of 120,
// which is used up in frame 121, and frame 122 starts the boss stage where other waves would take
// their first entry.
TEST(WaveTimeline, AfterWaveFifteenTheBossStageBeginsWhenTheBannerHasGone)
{
    EnemyWorld w;
    CountingHooks hooks;
    w.g.hooks = &hooks;
    atEndOfWave(w.g, 16);
    // Shots of earlier enemies still in flight, parked where they are.
    for (int slot : {0, 4, 63}) {
        EnemyShot& shot = w.g.enemySlots[slot].shots[slot];
        shot.active = true;
        shot.x = 300.0f;
        shot.y = 300.0f;
        // Without speed the shots cannot leave the screen by themselves during the 122 frames, so
        // their absence at the end shows that the start of the stage cleared them.
        shot.speed = 0.0f;
    }
    w.frame();
    EXPECT_EQ(w.g.wave.waveNumber, 16);
    EXPECT_TRUE(w.g.wave.bannerVisible);
    while (w.frameNumber() < 121) {
        w.frame();
        ASSERT_FALSE(w.g.wave.bossStage) << w.frameNumber();
    }
    EXPECT_EQ(w.g.wave.spawnDelay, 0);
    EXPECT_EQ(hooks.bossStageStarts, 0);
    w.frame();
    EXPECT_TRUE(w.g.wave.bossStage);
    EXPECT_EQ(hooks.bossStageStarts, 1);
    EXPECT_EQ(w.g.wave.waveNumber, 16);
    EXPECT_TRUE(w.g.wave.bannerVisible);
    for (int slot = 0; slot < kEnemySlotCount; ++slot) {
        EXPECT_EQ(w.flyingShots(slot), 0) << slot;
        // The boss slot is exempt only from the check on alive; the shots left in it must be gone
        // like the others.
        if (slot != kBossSlot) {
            EXPECT_FALSE(w.g.enemySlots[slot].alive) << slot;
        }
    }
}

// --- the boss stage's random spawner ------------------------------------------

constexpr EnemyKind kKindByDraw[10] = {N, N, N, N, N, N, B, B, S, S};
// Indexed by draw % 20: 0 to 9 are Straight, 10 to 13 Aimed, 14 to 16 Ring and 17 to 19
// SpinningRing. A draw of 35 leaves 15, which is Ring.
constexpr FirePattern kPatternByDraw[20] = {Str, Str, Str, Str, Str,  Str,  Str,  Str,  Str,  Str,
                                            Aim, Aim, Aim, Aim, Ring, Ring, Ring, Spin, Spin, Spin};

// Sets just what the random spawner looks at, without playing through the start of the stage. The
// timer at 0 makes the first update try a spawn.
void enterBossFight(GameState& g)
{
    g.wave.bossStage = true;
    g.wave.waveNumber = kBossWave;
    g.boss.cutscene = false;
    g.wave.randomSpawnTimer = 0;
}

TEST(RandomSpawner, KindPatternAndMovementComeFromSixDrawsInOrder)
{
    EnemyWorld w;
    enterBossFight(w.g);
    w.g.wave.aliveCount = 3;
    std::set<EnemyKind> kinds;
    std::set<FirePattern> patterns;
    std::set<bool> movements;
    for (unsigned seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        // Frees the slot the previous round filled, so that each round spawns into slot 0 again,
        // and resets the timer so that the spawn comes at once.
        w.g.enemySlots[0].alive = false;
        w.g.wave.randomSpawnTimer = 0;
        w.g.stats.level = static_cast<int>(seed % 5) + 1;

        seedRandom(w.g.random, seed);
        updateWaveScript(w.g, w.platform);
        seedRandom(w.g.random, seed);
        // The kind is drawn between x and the rewards, and pattern and movement come last. One
        // draw more, fewer or out of place shifts the ones after it, so the later checks would
        // fail for many seeds.
        const int x = nextRandom(w.g.random);
        const EnemyKind kind = kKindByDraw[nextRandom(w.g.random) % 10];
        const int money = nextRandom(w.g.random);
        const int exp = nextRandom(w.g.random);
        const FirePattern pattern = kPatternByDraw[nextRandom(w.g.random) % 20];
        const bool holds = nextRandom(w.g.random) % 2 == 1;

        const EnemySlot& enemy = w.g.enemySlots[0];
        // The multiplier is the player's level plus 3: seed 7 sets level 3 and so expects 6.
        expectFreshEnemy(enemy, kind, w.g.stats.level + 3, x, money, exp);
        EXPECT_EQ(enemy.firePattern, pattern);
        EXPECT_EQ(enemy.holdsLine, holds);
        EXPECT_EQ(w.g.wave.randomSpawnTimer, 180);
        // Random spawns leave the alive count alone, unlike those of the scripted waves.
        EXPECT_EQ(w.g.wave.aliveCount, 3);
        kinds.insert(kind);
        patterns.insert(pattern);
        movements.insert(holds);
    }
    // Makes sure the 200 seeds between them reached each kind, pattern and movement, so that no
    // branch passes unseen.
    EXPECT_EQ(kinds.size(), 3u);
    EXPECT_EQ(patterns.size(), 4u);
    EXPECT_EQ(movements.size(), 2u);
}

TEST(RandomSpawner, NeverUsesTheBossSlot)
{
    EnemyWorld w;
    enterBossFight(w.g);
    // Slots 0 to 3 are taken, which makes the boss slot the lowest free one. The spawner has to
    // pass over it and use slot 5.
    for (int i = 0; i < kBossSlot; ++i) {
        w.g.enemySlots[i].alive = true;
    }
    updateWaveScript(w.g, w.platform);
    EXPECT_FALSE(w.g.enemySlots[kBossSlot].alive);
    EXPECT_TRUE(w.g.enemySlots[5].alive);

    // With only slot 4 free the attempt is dropped without a draw.
    for (EnemySlot& slot : w.g.enemySlots) {
        slot.alive = true;
    }
    w.g.enemySlots[kBossSlot].alive = false;
    w.g.wave.randomSpawnTimer = 0;
    seedRandom(w.g.random, 9);
    updateWaveScript(w.g, w.platform);
    EXPECT_FALSE(w.g.enemySlots[kBossSlot].alive);
    // The timer starts again even though nothing was spawned, so the next try comes 181 updates
    // later. A scripted step in the same position would try again in the next frame.
    EXPECT_EQ(w.g.wave.randomSpawnTimer, 180);
    const int next = nextRandom(w.g.random);
    seedRandom(w.g.random, 9);
    EXPECT_EQ(nextRandom(w.g.random), next);
}

TEST(RandomSpawner, TriesEvery181FramesAndRestsDuringTheCutscene)
{
    EnemyWorld w;
    enterBossFight(w.g);
    std::vector<int> spawnFrames;
    int alive = 0;
    // Only the script is updated, so no enemy moves or dies and each change in the count is a
    // spawn. A timer of 180 gives a step of 181 frames: 1, 182, 363, 544 and 725, with the next
    // one due at 906, beyond the loop.
    for (int frame = 1; frame <= 800; ++frame) {
        updateWaveScript(w.g, w.platform);
        if (aliveSlots(w.g) != alive) {
            alive = aliveSlots(w.g);
            spawnFrames.push_back(frame);
        }
    }
    EXPECT_EQ(spawnFrames, (std::vector<int>{1, 182, 363, 544, 725}));
    EXPECT_FALSE(w.g.enemySlots[kBossSlot].alive);  // slots 0, 1, 2, 3, then 5
    EXPECT_TRUE(w.g.enemySlots[5].alive);

    // The timer holds and nothing comes while a cut-scene runs.
    w.g.boss.cutscene = true;
    // The last spawn was in frame 725, so 75 updates have brought the timer from 180 down to 105.
    // The 300 updates below would run it out if the cut-scene did not hold it.
    const int timer = w.g.wave.randomSpawnTimer;
    for (int frame = 0; frame < 300; ++frame) {
        updateWaveScript(w.g, w.platform);
    }
    EXPECT_EQ(w.g.wave.randomSpawnTimer, timer);
    EXPECT_EQ(aliveSlots(w.g), 5);
}

}  // namespace
}  // namespace varkelo
