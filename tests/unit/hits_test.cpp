/*
 * Places enemies and shots straight into the slots of the game state, runs the hit and flash steps
 * on them, and compares the state and the platform's call log with values worked out by hand. Most
 * tests call one step at a time: ship hits, shot hits or enemy flashes. Others run whole scene
 * frames, to show what a hit sets off later in the same frame. The steps share the state `g`, so
 * their order matters: a hit starts a flash timer that the flash step counts down in that same
 * frame. Loops over cases put back by hand whatever the last case changed.
 */
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/NewGame.h"
#include "app/Scenes.h"
#include "enemy/Enemies.h"
#include "enemy/Hits.h"
#include "player/Shots.h"
#include "player_support.h"
#include "shell/FrameLoop.h"

namespace varkelo::test {
namespace {

// Digit d gets handle 200 + d, so a logged image call can be turned back into the digit it shows.
constexpr ImageHandle kRewardDigit0 = 200;  // 200..209

// Fixture for the hit tests. The place helpers return references into the arrays of `g`, so a test
// can keep one and read from it what the steps did to that enemy or shot. They write the state
// directly, without the spawning or firing code.
class HitsTest : public GameFixture {
protected:
    HitsTest()
    {
        for (int d = 0; d < 10; ++d) {
            g.assets.rewardDigit[d] = kRewardDigit0 + d;
        }
    }

    // A fresh enemy of the kind at (x, y) that neither moves nor fires in
    // the next frames. Two random draws: money, then experience.
    EnemySlot& placeEnemy(int index, EnemyKind kind, float x, float y, int multiplier = 1)
    {
        EnemySlot& slot = g.enemySlots[index];
        // The kind's stats come before the multiplier, which scales what they set: a Big enemy has
        // 5 hit points, and 50 with a multiplier of 10. Swapped, the stats would overwrite the
        // scaled values.
        setKindStats(g.random, slot, kind);
        applyMultiplier(slot, multiplier);
        slot.kind = kind;
        slot.x = x;
        slot.y = y;
        slot.speed = 0.0f;
        slot.fireCooldown = 100000;
        slot.alive = true;
        slot.flashing = false;
        // A kill takes one off this count again, but clearing a slot with `EnemySlot{}` does not.
        // A test that reuses slots should therefore compare the count with its value just before
        // the hit, not with a fixed number.
        g.wave.aliveCount += 1;
        return slot;
    }
    // Puts a shot into a slot whether or not an enemy lives there, which is how the tests get
    // shots of dying or vanished enemies. With speed 0 it is still where it was put when a whole
    // scene frame comes to resolve the hits.
    EnemyShot& placeEnemyShot(int slotIndex, int shotIndex, float x, float y, int damage)
    {
        EnemyShot& shot = g.enemySlots[slotIndex].shots[shotIndex];
        shot.x = x;
        shot.y = y;
        shot.radius = 8.0f;
        shot.speed = 0.0f;
        shot.damage = damage;
        shot.active = true;
        return shot;
    }
    // A player shot of the kind, as if fired at the current level, at (x, y).
    PlayerShot& placeShot(int index, ShotKind kind, float x, float y)
    {
        // speed, size, radius and base damage of Small, Medium and Large
        const struct {
            float speed, size, radius;
            int baseDamage;
        } kinds[] = {{12, 16, 8, 1}, {16, 24, 12, 2}, {20, 32, 16, 4}};
        // The table is indexed by the value of the kind, so its rows must stay in the order of the
        // enum.
        const auto& k = kinds[static_cast<int>(kind)];
        PlayerShot& shot = g.playerShots.shots[index];
        // Clears the slot first, so nothing of an earlier shot at this index carries over.
        shot = PlayerShot{};
        shot.x = x;
        shot.y = y;
        shot.speed = k.speed;
        shot.width = k.size;
        shot.height = k.size;
        shot.radius = k.radius;
        // The damage is fixed when the shot is placed: Large at level 3 gives 4 x 3 = 12. A test
        // that wants another level must set it before calling this.
        shot.damage = k.baseDamage * g.stats.level;
        shot.kind = static_cast<int>(kind);
        shot.active = true;
        return shot;
    }
    // The three hit steps of one world frame, in the game's order.
    void hitSteps()
    {
        resolveShipHits(g, platform);
        resolveShotHits(g, platform);
        // Comes last, so a flash begun in this frame loses its first count at once: after all
        // three steps a new hit's timer reads 14 instead of 15, and a kill's reads 59 instead of
        // 60.
        updateEnemyFlashes(g, platform);
    }
    // A whole game-scene frame with no key down.
    void gameFrame()
    {
        platform.pumpMessages();
        // Replaces the keys a test pressed earlier, which would otherwise still be down in this
        // frame.
        press({});
        runGameScene(g, platform);
    }

    // A copy made after the base fixture has set up the game, so it remains the starting position
    // even when the ship teleports away.
    const Vec2 ship = g.ship.position;  // (320, 640)
};

// --- the overlap test -------------------------------------------------------

struct OverlapCase {
    // Two circles by centre and radius, and whether they should count as touching.
    const char* name;
    float x1, y1, r1, x2, y2, r2;
    bool touch;
};

TEST(CircleOverlap, TouchingEdgesCountAndSquaresAreSinglePrecision)
{
    const OverlapCase cases[] = {
        {"same centre", 100, 100, 8, 100, 100, 16, true},
        {"edges touch along x", 100, 100, 16, 124, 100, 8, true},
        {"edges touch on a 3-4-5 diagonal", 0, 0, 2, 6, 8, 8, true},
        {"a hair apart along x", 100, 100, 16, 124.01f, 100, 8, false},
        {"a hair apart on the diagonal", 0, 0, 2, 6.01f, 8, 8, false},
        // 576 + 0.000001 is 576 in single precision, though not in double.
        {"graze that rounds to touching", 100, 100, 16, 124, 100.001f, 8, true},
        {"far apart", 0, 0, 16, 300, 300, 16, false},
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(circlesOverlap(c.x1, c.y1, c.r1, c.x2, c.y2, c.r2), c.touch);
        // The answer must not depend on which circle is given first.
        EXPECT_EQ(circlesOverlap(c.x2, c.y2, c.r2, c.x1, c.y1, c.r1), c.touch) << "swapped";
    }
}

// --- player shots against enemies -------------------------------------------

TEST_F(HitsTest, ALargeShotOverTwoEnemiesDamagesBothAndIsSpent)
{
    g.stats.level = 3;  // damage 12
    // The multiplier gives 50 hit points, so 12 damage wounds without killing. The shot is 20 from
    // the left and right enemies, well inside the touching distance of 32 + 16 = 48, and 180 from
    // the third.
    EnemySlot& left = placeEnemy(2, EnemyKind::Big, 300.0f, 300.0f, 10);
    EnemySlot& right = placeEnemy(5, EnemyKind::Big, 340.0f, 300.0f, 10);
    EnemySlot& apart = placeEnemy(6, EnemyKind::Big, 500.0f, 300.0f, 10);
    const PlayerShot& shot = placeShot(0, ShotKind::Large, 320.0f, 300.0f);
    ASSERT_EQ(shot.damage, 12);

    resolveShotHits(g, platform);

    EXPECT_EQ(left.hp, 50 - 12);
    EXPECT_EQ(right.hp, 50 - 12);
    EXPECT_EQ(apart.hp, 50);
    EXPECT_TRUE(left.flashing && right.flashing);
    EXPECT_FALSE(apart.flashing);
    EXPECT_EQ(left.flashTimer, 15);
    // The first hit spends the shot, yet it is still tested against the remaining slots of the
    // same call. That is why the damage total is 2 x 12 = 24.
    EXPECT_FALSE(shot.active);
    EXPECT_EQ(g.stats.damageDealt, 24);
    EXPECT_EQ(timesPlayed(fake::hitSound), 2);
}

struct ReachCase {
    const char* name;
    int key;
    float radius;  // the shot's hit radius
    int damage;    // base damage times level 3
};

// Shots fired by the ship itself: each kind reaches exactly its radius past
// the enemy's edge, and takes its base damage times the level.
TEST_F(HitsTest, EachFiredKindHitsOutToItsRadiusWithBaseDamageTimesLevel)
{
    const ReachCase cases[] = {
        {"Small", kKey1, 8.0f, 3},
        {"Medium", kKey2, 12.0f, 6},
        {"Large", kKey3, 16.0f, 12},
    };
    for (const ReachCase& c : cases) {
        SCOPED_TRACE(c.name);
        g.stats.level = 3;
        g.stats.money = 500;
        // Empties the shot slots, so the shot fired below lands at index 0, where the test looks
        // for it.
        g.playerShots = PlayerShots{};
        // Lets go of the keys held in the previous round, Space among them, so the next press is a
        // new one.
        press({});
        press({c.key, kKeySpace});
        updateShotControls(g, platform);
        const PlayerShot& shot = g.playerShots.shots[0];
        ASSERT_TRUE(shot.active);
        ASSERT_EQ(shot.x, 320.0f);
        ASSERT_EQ(shot.y, 640.0f);

        // Radius 20 each; one edge touches the shot's reach, one is a hair
        // beyond it.
        EnemySlot& touching = placeEnemy(2, EnemyKind::Big, 320.0f - 20.0f - c.radius, 640.0f, 10);
        EnemySlot& beyond = placeEnemy(3, EnemyKind::Big, 320.0f, 640.0f + 20.5f + c.radius, 10);
        // Replaces the kind's own radius of 32, so this must follow the placing. For a Small shot
        // the first enemy's centre is 28 away, exactly 20 + 8, and is hit; the other is 28.5 away
        // and is missed.
        touching.radius = 20.0f;
        beyond.radius = 20.0f;
        // The total runs on over the rounds (3, then 9, then 21), so each round checks only what
        // it added.
        const int damageBefore = g.stats.damageDealt;

        resolveShotHits(g, platform);

        EXPECT_EQ(touching.hp, 50 - c.damage);
        EXPECT_EQ(beyond.hp, 50) << "out of reach";
        EXPECT_EQ(g.stats.damageDealt, damageBefore + c.damage);
        touching = EnemySlot{};
        beyond = EnemySlot{};
    }
}

TEST_F(HitsTest, ShotsPassThroughAFlashingEnemyToTheOneBehind)
{
    // Both shots overlap both enemies: the centres are 10 or 30 apart and the radii add up to 40.
    // The first shot skips the flashing front enemy and hits the one behind, taking it from 50 to
    // 49. That sets the second enemy flashing as well, which leaves the second shot nothing to
    // hit.
    EnemySlot& front = placeEnemy(1, EnemyKind::Big, 320.0f, 400.0f, 10);
    EnemySlot& behind = placeEnemy(3, EnemyKind::Big, 320.0f, 380.0f, 10);
    front.flashing = true;
    front.flashTimer = 10;
    placeShot(0, ShotKind::Small, 320.0f, 410.0f);
    placeShot(1, ShotKind::Small, 320.0f, 390.0f);

    resolveShotHits(g, platform);
    EXPECT_EQ(front.hp, 50) << "flashing: no damage";
    EXPECT_EQ(behind.hp, 49) << "the first shot hits it; the second finds it flashing";
    EXPECT_FALSE(g.playerShots.shots[0].active);
    EXPECT_TRUE(g.playerShots.shots[1].active) << "passes through both";
    EXPECT_EQ(g.stats.damageDealt, 1);
}

// Every slot can be hit, out to the exact touching distance, whatever the
// other slots hold; a dying enemy in the same place is not hit.
TEST_F(HitsTest, AnyOfTheSixtyFourSlotsIsHitAtTheTouchingDistance)
{
    struct Case {
        int slot;
        float gap;  // between the edges of the enemy and the shot
        bool dying;
        bool hit;
    };
    // The first and last slots are tried both at the exact touching distance and 0.01 beyond it,
    // so a search that leaves out an end of the array or rounds the distance would show up. The
    // dying case touches too, and must be passed over because of its state alone.
    const Case cases[] = {
        {0, 0.0f, false, true},    {1, 0.0f, false, true},   {kBossSlot, 0.0f, false, true},
        {31, 0.0f, false, true},   {62, 0.0f, false, true},  {63, 0.0f, false, true},
        {63, 0.01f, false, false}, {0, 0.01f, false, false}, {40, 0.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "slot " << c.slot << " gap " << c.gap);
        for (EnemySlot& slot : g.enemySlots) {
            slot = EnemySlot{};
        }
        g.playerShots = PlayerShots{};
        // Starts at zero, so a final total of 1 proves that the target took the hit and none of
        // the crowd in the corner did.
        g.stats.damageDealt = 0;
        // Every other slot holds an enemy in the top corner, out of reach.
        for (int i = 0; i < kEnemySlotCount; ++i) {
            if (i != c.slot) {
                placeEnemy(i, EnemyKind::Small, 70.0f, 70.0f, 10);
            }
        }
        EnemySlot& target = placeEnemy(c.slot, EnemyKind::Big, 300.0f, 500.0f, 10);
        if (c.dying) {
            // Dying means not alive but still flashing; the slot is not free until the flash ends.
            target.alive = false;
            target.flashing = true;
        }
        // Radius 32 and 8: the centres 40 apart touch.
        const PlayerShot& shot = placeShot(9, ShotKind::Small, 300.0f, 540.0f + c.gap);

        resolveShotHits(g, platform);

        EXPECT_EQ(target.hp, c.hit ? 49 : 50);
        EXPECT_EQ(shot.active, !c.hit);
        EXPECT_EQ(g.stats.damageDealt, c.hit ? 1 : 0) << "no other slot is hit";
    }
}

// A crowded field, with hits, kills and shots that overlap several enemies,
// gives what the rule gives taken one shot and one slot at a time: each
// active shot in order against each slot in order that is alive and not yet
// flashing.
TEST_F(HitsTest, ACrowdedFieldIsResolvedShotByShotAndSlotBySlot)
{
    // A fixed seed gives the same fields on each run, so a failing round can be repeated.
    seedRandom(g.random, 7);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        for (int i = 0; i < kEnemySlotCount; ++i) {
            g.enemySlots[i] = EnemySlot{};
            if (nextRandom(g.random) % 4 != 0) {
                const auto kind = static_cast<EnemyKind>(nextRandom(g.random) % 3);
                EnemySlot& slot =
                    placeEnemy(i, kind, static_cast<float>(100 + nextRandom(g.random) % 80),
                               static_cast<float>(100 + nextRandom(g.random) % 80));
                // One to three hit points against damage of 1, 2 or 4 at level 1 gives a mix of
                // kills and survivors. About one enemy in five starts out flashing, and about half
                // of those are dying. An enemy that is not flashing is left alive, so no slot gets
                // a state that is filled but neither.
                slot.hp = 1 + nextRandom(g.random) % 3;
                slot.flashing = nextRandom(g.random) % 5 == 0;
                slot.alive = !(slot.flashing && nextRandom(g.random) % 2 == 0);
            }
        }
        for (int k = 0; k < kPlayerShotCount; ++k) {
            g.playerShots.shots[k] = PlayerShot{};
            if (nextRandom(g.random) % 2 == 0) {
                placeShot(k, static_cast<ShotKind>(nextRandom(g.random) % 3),
                          static_cast<float>(80 + nextRandom(g.random) % 120),
                          static_cast<float>(80 + nextRandom(g.random) % 120));
            }
        }

        // The rule, on copies.
        EnemySlot expectedSlots[kEnemySlotCount];
        // The expected result has to be worked out before the call below, which changes the slots
        // and shots in place.
        std::copy(std::begin(g.enemySlots), std::end(g.enemySlots), expectedSlots);
        PlayerShots expectedShots = g.playerShots;
        int hits = 0;
        for (PlayerShot& shot : expectedShots.shots) {
            if (!shot.active) {
                continue;
            }
            for (EnemySlot& slot : expectedSlots) {
                // The flags are read afresh for each pair, so an enemy set flashing by an earlier
                // shot is skipped by the later ones in the same pass.
                if (slot.alive && !slot.flashing &&
                    circlesOverlap(slot.x, slot.y, slot.radius, shot.x, shot.y, shot.radius)) {
                    slot.flashing = true;
                    slot.hp -= shot.damage;
                    slot.alive = slot.hp > 0;
                    shot.active = false;  // spent, but it goes on to the other slots
                    ++hits;
                }
            }
        }
        // A round without a hit would compare two unchanged fields and prove nothing.
        ASSERT_GT(hits, 0);

        resolveShotHits(g, platform);

        for (int i = 0; i < kEnemySlotCount; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(g.enemySlots[i].hp, expectedSlots[i].hp);
            EXPECT_EQ(g.enemySlots[i].flashing, expectedSlots[i].flashing);
            EXPECT_EQ(g.enemySlots[i].alive, expectedSlots[i].alive);
        }
        for (int k = 0; k < kPlayerShotCount; ++k) {
            EXPECT_EQ(g.playerShots.shots[k].active, expectedShots.shots[k].active) << "shot " << k;
        }
    }
}

TEST_F(HitsTest, AnEnemyCanBeHitAgainFifteenFramesAfterAHit)
{
    // 500 hit points, far more than three hits of 1 can use up, so the enemy outlives the test.
    EnemySlot& enemy = placeEnemy(0, EnemyKind::Big, 320.0f, 300.0f, 100);
    std::vector<int> hitFrames;
    for (int frame = 0; frame < 40; ++frame) {
        // Needed each frame because a hit spends the shot. While the enemy flashes, the old shot
        // is simply replaced by an equal one.
        placeShot(0, ShotKind::Small, 320.0f, 300.0f);  // a fresh shot on it every frame
        const int before = enemy.hp;
        hitSteps();
        if (enemy.hp != before) {
            hitFrames.push_back(frame);
        }
        // The hit in frame 0 sets 15 and the flash step makes it 14 in the same frame. It reaches
        // zero at the end of frame 14, so the flash is already over when frame 15 tests its shot.
        EXPECT_EQ(enemy.flashing, frame % 15 != 14) << "frame " << frame;
    }
    EXPECT_EQ(hitFrames, (std::vector<int>{0, 15, 30}));
}

struct DamageCase {
    const char* name;
    int level;  // a Small shot's damage is the level
    bool kills;
};

// A Normal enemy has 3 hit points, so levels 2, 3 and 5 leave 1, 0 and -2: the result is not
// raised to zero. A kill plays the kill sound in place of the hit sound and sets the longer timer
// of 60, while a survivor gets 15.
TEST_F(HitsTest, ExactlyZeroHitPointsKillsAndOneLeftOnlyFlashes)
{
    const DamageCase cases[] = {
        {"one left", 2, false},
        {"exactly zero", 3, true},
        {"below zero", 5, true},
    };
    int kills = 0;
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform.clearCalls();
        g.stats.level = c.level;
        EnemySlot& enemy = placeEnemy(9, EnemyKind::Normal, 200.0f, 200.0f);  // 3 hit points
        // These totals carry over from case to case, so they are noted before the shot and checked
        // by what it adds.
        const int money = g.stats.money;
        const int exp = g.stats.exp;
        const int aliveCount = g.wave.aliveCount;
        const int credits = g.slotMachine.spinCredits;
        placeShot(4, ShotKind::Small, 200.0f, 200.0f);

        resolveShotHits(g, platform);

        EXPECT_EQ(enemy.hp, 3 - c.level);
        EXPECT_TRUE(enemy.flashing);
        EXPECT_EQ(enemy.alive, !c.kills);
        EXPECT_EQ(enemy.flashTimer, c.kills ? 60 : 15);
        EXPECT_EQ(timesPlayed(fake::killSound), c.kills ? 1 : 0);
        EXPECT_EQ(timesPlayed(fake::hitSound), c.kills ? 0 : 1);
        kills += c.kills ? 1 : 0;
        EXPECT_EQ(g.stats.kills, kills);
        EXPECT_EQ(g.stats.money, money + (c.kills ? enemy.moneyReward : 0));
        EXPECT_EQ(g.stats.exp, exp + (c.kills ? enemy.expReward : 0));
        EXPECT_EQ(g.wave.aliveCount, aliveCount - (c.kills ? 1 : 0));
        EXPECT_EQ(g.slotMachine.spinCredits, credits + (c.kills ? 1 : 0));
        EXPECT_EQ(g.effectVoice, lastVoiceOf(c.kills ? fake::killSound : fake::hitSound));
        enemy = EnemySlot{};
    }
}

TEST_F(HitsTest, PopupsShowTheMultipliedRewardsElevenPixelsApart)
{
    const unsigned seeds[] = {1, 7, 42, 1234};
    for (const unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        // A Big enemy of the last scripted wave: (draw % 5 + 3) x 10 money,
        // then (draw % 3 + 2) x 10 experience, both times 60.
        seedRandom(g.random, seed);
        // Repeats the two draws of `placeEnemy` in its order, money first. With the draws swapped,
        // the expected amounts would come from the wrong random numbers.
        const int money = (nextRandom(g.random) % 5 + 3) * 10 * 60;
        const int exp = (nextRandom(g.random) % 3 + 2) * 10 * 60;
        // Back to the same seed, so placing the enemy uses the very draws just worked out.
        seedRandom(g.random, seed);
        EnemySlot& enemy = placeEnemy(12, EnemyKind::Big, 250.0f, 400.0f, 60);
        enemy.hp = 1;
        placeShot(0, ShotKind::Small, 250.0f, 400.0f);
        resolveShotHits(g, platform);
        ASSERT_FALSE(enemy.alive);
        // The smallest reward is 3 x 600 and the largest 7 x 600, so the money has four digits
        // whatever the seed.
        ASSERT_GE(money, 1800);
        ASSERT_LE(money, 4200);

        platform.clearCalls();
        drawEnemyLayer(g, platform);
        std::vector<LoggedCall> digits;
        for (const LoggedCall& call : imagesDrawn()) {
            if (call.handle >= kRewardDigit0 && call.handle < kRewardDigit0 + 10) {
                digits.push_back(call);
            }
        }
        // Experience first from (x + 4, y - 34), then money from (x + 4, y - 50).
        const std::string expText = std::to_string(exp);
        const std::string moneyText = std::to_string(money);
        ASSERT_EQ(digits.size(), expText.size() + moneyText.size());
        for (std::size_t k = 0; k < digits.size(); ++k) {
            const bool isExp = k < expText.size();
            // The list holds both numbers one after the other, so the place within the second
            // starts again from zero. With a four-digit experience, entry 5 is the second digit of
            // the money and is drawn at x = 254 + 11 = 265.
            const std::size_t at = isExp ? k : k - expText.size();
            const char digit = isExp ? expText[at] : moneyText[at];
            EXPECT_EQ(digits[k].handle, kRewardDigit0 + (digit - '0')) << k;
            EXPECT_EQ(digits[k].x, 254 + 11 * static_cast<int>(at)) << k;
            EXPECT_EQ(digits[k].y, isExp ? 366 : 350) << k;
        }
        EXPECT_EQ(moneyText.size(), 4u);
        enemy = EnemySlot{};
    }
}

TEST_F(HitsTest, CreditsStopAtFifteenAndEveryKillCountsOne)
{
    // One below the limit, so three kills in a single call cover both reaching it and going past
    // it. The kill count has to go on rising when the credits no longer do.
    g.slotMachine.spinCredits = 14;
    for (int i = 0; i < 3; ++i) {
        EnemySlot& enemy = placeEnemy(20 + i, EnemyKind::Small, 100.0f + 100.0f * i, 200.0f);
        enemy.hp = 1;
        placeShot(i, ShotKind::Small, enemy.x, enemy.y);
    }
    resolveShotHits(g, platform);
    EXPECT_EQ(g.stats.kills, 3);
    EXPECT_EQ(g.slotMachine.spinCredits, 15) << "the 16th and 17th credits are lost";
}

// --- enemies against the ship -----------------------------------------------

struct FirstHitCase {
    const char* name;
    int bodySlot;   // -1: no body touching
    int shotSlot;   // -1: no shot touching
    bool bodyWins;  // otherwise the shot
};

// The steps go through the slots in rising order, testing each slot's body before its shots, and
// stop at the first overlap. The body and both shots all touch the ship, so that order alone
// decides. With the shot in slot 2 and the body in slot 6, the shot wins and the ship drops from
// 20 to 13.
TEST_F(HitsTest, TheShipTakesOnlyTheFirstOverlapInSlotOrderBodyBeforeShots)
{
    const FirstHitCase cases[] = {
        {"shot in a lower slot than the body", 6, 2, false},
        {"body in a lower slot than the shot", 2, 6, true},
        {"body and shot of the same slot", 3, 3, true},
        {"the boss's slot takes part", 4, 9, true},
    };
    for (const FirstHitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new game for each case puts the ship back to 20 hit points, whatever the last hit left
        // behind. The assets are given again after the state is set up and before the game is
        // reset.
        initialiseGameState(g);
        giveFakeAssets(g.assets);
        resetGame(g, platform);
        platform.clearCalls();
        EnemySlot& body = placeEnemy(c.bodySlot, EnemyKind::Big, ship.x + 20.0f, ship.y);
        EnemyShot& shot = placeEnemyShot(c.shotSlot, 5, ship.x, ship.y - 10.0f, 7);
        // Overlaps the ship as well, one index later. It must fly on even when the shot before it
        // hits.
        EnemyShot& otherShot = placeEnemyShot(c.shotSlot, 6, ship.x, ship.y + 10.0f, 7);

        resolveShipHits(g, platform);

        EXPECT_EQ(timesPlayed(fake::hitSound), 1) << "one hit a frame";
        EXPECT_EQ(g.stats.hp, 20 - (c.bodyWins ? body.contactDamage : 7));
        EXPECT_EQ(shot.active, c.bodyWins) << "only a shot that hits is spent";
        EXPECT_TRUE(otherShot.active);
        EXPECT_TRUE(body.alive) << "the body is not harmed";
        EXPECT_EQ(body.hp, 5);
    }
}

TEST_F(HitsTest, ABodyHurtsWhileFlashingButNotWhileDyingAndItsShotsLiveOn)
{
    EnemySlot& enemy = placeEnemy(8, EnemyKind::Normal, ship.x, ship.y);
    enemy.flashing = true;
    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hp, 20 - enemy.contactDamage) << "flashing from a hit";

    // Fresh stats restore the 20 hit points and drop anything else the last hit set on the ship.
    g.stats = PlayerStats{};
    enemy.alive = false;  // dying
    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hp, 20) << "a dying body";

    // Shots are tested whatever has become of their owner. The stats need no reset before this
    // one, since the dying body left them alone: 20 - 4 = 16.
    EnemyShot& shot = placeEnemyShot(8, 0, ship.x, ship.y, 4);
    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hp, 16) << "the shot of a dying enemy";
    EXPECT_FALSE(shot.active);

    g.stats = PlayerStats{};
    enemy.flashing = false;  // its slot is free
    placeEnemyShot(8, 1, ship.x, ship.y, 3);
    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hp, 17) << "the shot of an enemy long gone";
}

TEST_F(HitsTest, AnInvulnerableShipIsNotTestedAndItsImmunityRunsDown)
{
    // The timer is counted down inside `resolveShipHits`, and a call that starts out invulnerable
    // tests nothing, even when it clears the flag. A timer of 2 therefore covers two calls, and
    // the shot waiting on the ship lands in the third: 20 - 5 = 15.
    g.stats.invulnerable = true;
    g.stats.hitTimer = 2;
    EnemyShot& shot = placeEnemyShot(0, 0, ship.x, ship.y, 5);
    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hitTimer, 1);
    EXPECT_TRUE(g.stats.invulnerable);
    EXPECT_TRUE(shot.active) << "flies on";
    EXPECT_EQ(g.stats.hp, 20);

    resolveShipHits(g, platform);  // runs out; still no test in this frame
    EXPECT_FALSE(g.stats.invulnerable);
    EXPECT_EQ(g.stats.hp, 20);
    EXPECT_TRUE(shot.active);

    resolveShipHits(g, platform);
    EXPECT_EQ(g.stats.hp, 15);
}

struct ImmunityCase {
    const char* name;
    int teleportCooldown;
    bool cutscene;
    bool hit;
};

// Counts of 10 and above guard the ship, and 9 is the first that does not. A cut-scene guards it
// with no teleport at all. The count is set directly, so each case tests the limit without running
// the frames before it.
TEST_F(HitsTest, NoTestDuringATeleportsFirstFramesOrACutscene)
{
    const ImmunityCase cases[] = {
        {"just teleported", 30, false, false},
        {"last immune count", 10, false, false},
        {"first count tested again", 9, false, true},
        {"no teleport", 0, false, true},
        {"cut-scene", 0, true, false},
    };
    for (const ImmunityCase& c : cases) {
        SCOPED_TRACE(c.name);
        g.stats = PlayerStats{};
        g.ship.teleportCooldown = c.teleportCooldown;
        g.boss.cutscene = c.cutscene;
        // Uses the same place in each case, so a shot that an immune ship left flying is replaced
        // and cannot hit in the next case.
        EnemyShot& shot = placeEnemyShot(1, 0, ship.x, ship.y, 2);
        resolveShipHits(g, platform);
        EXPECT_EQ(g.stats.hp, c.hit ? 18 : 20);
        EXPECT_EQ(shot.active, !c.hit);
    }
}

TEST_F(HitsTest, ATeleportGuardsTheShipForTwentyOneFrames)
{
    // Keeps the wave script from sending enemies that might hit the ship before the wall does. The
    // scene tests below do the same.
    g.wave.spawnDelay = 100000;
    // A body too wide to escape, in place before the teleport.
    EnemySlot& wall = placeEnemy(0, EnemyKind::Big, ship.x, ship.y);
    wall.radius = 400.0f;
    wall.holdsLine = true;

    // The parts of `gameFrame` written out, because that helper would let go of the teleport keys.
    platform.pumpMessages();
    press({kKeyD, kKeyLeftShift});
    runGameScene(g, platform);
    ASSERT_EQ(g.ship.teleportCooldown, 30);
    int firstHit = 0;
    // Frame n is tested at a count of 31 - n: frame 21 at 10, still immune, and frame 22 at 9,
    // hit. If no hit comes by frame 40, `firstHit` stays 0 and the check below fails.
    for (int frame = 2; frame <= 40 && firstHit == 0; ++frame) {
        gameFrame();
        if (g.stats.hp < 20) {
            firstHit = frame;
        }
    }
    EXPECT_EQ(firstHit, 22) << "frames 1 to 21 untested (counts 30 to 10)";
}

// --- flash and death steps --------------------------------------------------

TEST_F(HitsTest, AHitFlashShakesUpAndLeftShrinkingToNothing)
{
    EnemySlot& enemy = placeEnemy(3, EnemyKind::Big, 200.0f, 200.0f, 10);
    placeShot(0, ShotKind::Small, 200.0f, 200.0f);
    resolveShotHits(g, platform);

    // Two draws a frame while 14 down to 5 frames are left, none after: a
    // strength of 3.2 a frame left over 5, times a tenth of one of -10 to 0.
    // Worked out by hand from seed 99's draws.
    const Vec2 expected[] = {
        {-20.16f, -23.04f}, {-7.68f, -20.48f}, {-17.92f, -11.2f}, {-19.2f, -1.92f}, {-1.6f, -16.0f},
        {-10.24f, -1.28f},  {-1.92f, -6.72f},  {-5.12f, -0.64f},  {-1.6f, -1.28f},  {0.0f, 0.0f}};
    // Goes 20 draws ahead, two for each of the ten shaking frames, and notes the one after them.
    // If the flash steps take exactly those 20, the next draw after the loop must be the same
    // number.
    seedRandom(g.random, 99);
    for (int draw = 0; draw < 20; ++draw) {
        nextRandom(g.random);
    }
    const int nextDraw = nextRandom(g.random);

    seedRandom(g.random, 99);
    for (int t = 14; t >= 0; --t) {
        SCOPED_TRACE(t);
        updateEnemyFlashes(g, platform);
        // Time 14 reads entry 0 and time 5 entry 9. Later times stay on that last entry, as the
        // shake remains at zero once its strength has run out.
        const Vec2 shake = expected[14 - std::max(t, 5)];
        EXPECT_FLOAT_EQ(enemy.shake.x, shake.x);
        EXPECT_FLOAT_EQ(enemy.shake.y, shake.y);
        EXPECT_LE(enemy.shake.x, 0.0f);
        // The greatest strength is 3.2 x (14 - 5) = 28.8, and the largest factor is -1.
        EXPECT_GE(enemy.shake.x, -28.8f);
        EXPECT_EQ(enemy.flashing, t != 0);
    }
    EXPECT_EQ(nextRandom(g.random), nextDraw);
    EXPECT_TRUE(enemy.alive);
}

TEST_F(HitsTest, TheDeathAnimationAlternatesEveryThreeFramesThenFreesTheSlot)
{
    EnemySlot& enemy = placeEnemy(7, EnemyKind::Normal, 200.0f, 200.0f);
    enemy.hp = 1;
    placeShot(0, ShotKind::Small, 200.0f, 200.0f);
    resolveShotHits(g, platform);
    // A marker: the death steps must leave the shake as it is, which the last line of the test
    // checks.
    enemy.shake = {-3.0f, -4.0f};

    seedRandom(g.random, 5);
    const int firstDraw = nextRandom(g.random);
    seedRandom(g.random, 5);
    std::vector<int> frames;
    int framesFlashing = 0;
    // The limit ends the loop if the flash never does, and the count check after it then fails.
    while (enemy.flashing && framesFlashing < 100) {
        updateEnemyFlashes(g, platform);
        frames.push_back(enemy.explosionFrame);
        ++framesFlashing;
    }
    EXPECT_EQ(nextRandom(g.random), firstDraw) << "no draws while dying";
    ASSERT_EQ(framesFlashing, 60);
    for (int i = 0; i < 60; ++i) {
        // The first step takes the timer from 60 to 59. Times 59 to 57 give remainders 5 to 3 and
        // so picture 1; times 56 to 54 give 2 to 0 and so picture 0.
        const int t = 59 - i;
        EXPECT_EQ(frames[i], (t % 6) / 3) << "t " << t;
    }
    EXPECT_TRUE(isEnemySlotFree(enemy));
    EXPECT_EQ(enemy.shake.x, -3.0f);
}

TEST_F(HitsTest, TheBossFoundDeadInItsStageEndsTheFight)
{
    g.wave.bossStage = true;
    // Both looping voices are started so that the defeat has something to silence.
    g.musicVoice = platform.playSound(fake::gameMusic, true, 1.0f);
    g.slotMachine.slotRotateVoice = platform.playSound(fake::slotRotateSound, true, 1.0f);
    EnemySlot& boss = placeEnemy(kBossSlot, EnemyKind::Big, 320.0f, 240.0f);
    // The enemy is placed with a Big one's stats, and its kind, radius and hit points are then
    // changed by hand to make the boss.
    boss.kind = EnemyKind::Boss;
    boss.radius = 128.0f;
    boss.hp = 4;
    // One flashing enemy goes into a slot below the boss's slot 4 and another into one above. The
    // flash step works upwards and returns at the dead boss, so the first timer drops to 9 and the
    // second keeps its 10.
    EnemySlot& earlier = placeEnemy(1, EnemyKind::Normal, 100.0f, 500.0f);
    earlier.flashing = true;
    earlier.flashTimer = 10;
    EnemySlot& later = placeEnemy(9, EnemyKind::Normal, 500.0f, 500.0f);
    later.flashing = true;
    later.flashTimer = 10;
    // A shot in a slot without an enemy, and below it a player shot far from any target. Neither
    // is spent by a hit, so only the defeat's own clearing can remove them.
    placeEnemyShot(20, 0, 100.0f, 100.0f, 1);
    placeShot(0, ShotKind::Large, 320.0f, 240.0f);  // damage 4: the last of it
    placeShot(1, ShotKind::Small, 600.0f, 800.0f);

    resolveShotHits(g, platform);
    ASSERT_FALSE(boss.alive);
    EXPECT_EQ(g.stats.kills, 1);
    EXPECT_EQ(g.slotMachine.spinCredits, 1) << "the boss's kill earns a credit too";

    EXPECT_TRUE(updateEnemyFlashes(g, platform)) << "the defeat is reported";
    EXPECT_EQ(earlier.flashTimer, 9) << "slots before the boss are stepped";
    EXPECT_EQ(later.flashTimer, 10) << "slots after it are not";
    EXPECT_TRUE(boss.flashing) << "stays flashing through the defeat";
    EXPECT_TRUE(g.boss.cutscene);
    for (const EnemySlot& slot : g.enemySlots) {
        EXPECT_FALSE(slot.alive);
        for (const EnemyShot& s : slot.shots) {
            ASSERT_FALSE(s.active);
        }
    }
    for (const PlayerShot& s : g.playerShots.shots) {
        EXPECT_FALSE(s.active);
    }
    EXPECT_FALSE(platform.isVoicePlaying(g.musicVoice));
    EXPECT_FALSE(platform.isVoicePlaying(g.slotMachine.slotRotateVoice));
}

TEST_F(HitsTest, OutsideTheBossStageSlotFourDiesLikeAnyOther)
{
    // The boss's slot filled with a Normal enemy, without setting the boss stage: being in that
    // slot is not enough to start the defeat, and the ordinary death count runs from 60 to 59.
    EnemySlot& enemy = placeEnemy(kBossSlot, EnemyKind::Normal, 200.0f, 200.0f);
    enemy.hp = 1;
    placeShot(0, ShotKind::Small, 200.0f, 200.0f);
    hitSteps();
    EXPECT_FALSE(g.boss.cutscene);
    EXPECT_FALSE(g.fade.active);
    EXPECT_EQ(enemy.flashTimer, 59);
}

// --- in the game scene ------------------------------------------------------

TEST_F(HitsTest, AKillInTheGameSceneLevelsUpAndSpinsInTheSameFrame)
{
    g.wave.spawnDelay = 100000;
    EnemySlot& enemy = placeEnemy(10, EnemyKind::Normal, 200.0f, 300.0f);
    enemy.hp = 1;
    enemy.holdsLine = true;
    // One reward short of the next level, so this kill reaches the threshold exactly.
    g.stats.exp = g.stats.expToNext - enemy.expReward;
    // The shots move before the hits are resolved.
    placeShot(0, ShotKind::Small, 200.0f, 300.0f + 12.0f);

    gameFrame();

    // These checks follow one chain within the frame: the kill is counted, its experience raises
    // the level, its credit is earned and spent on a spin, and the display shows the new count. A
    // step moved ahead of the hits would lag a frame behind.
    EXPECT_EQ(g.stats.kills, 1);
    EXPECT_EQ(g.stats.level, 2);
    EXPECT_FALSE(g.slotMachine.idle) << "the new credit starts a spin at once";
    EXPECT_EQ(g.slotMachine.spinCredits, 0);
    EXPECT_EQ(g.hud.killsDisplay.digits[0], 1);
    EXPECT_EQ(enemy.flashTimer, 59) << "the death step ran in the same frame";
}

// --- a hit on the ship and what follows it in the same frame ---------------

struct SpinInHitFrameCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    int damage;  // 20 of 20 hit points is fatal
};

// Adds the case parameter to the fixture, so the same test body runs once for a hit the ship
// survives and once for a fatal one.
class SpinInHitFrameTest : public HitsTest,
                           public ::testing::WithParamInterface<SpinInHitFrameCase> {};

// The hit finds no reel turning, then the slot machine starts a spin on a
// stored credit later in the same frame: its sound must be held as if the
// spin had been under way at the hit.
TEST_P(SpinInHitFrameTest, TheNewSpinsSoundIsHeldLikeOneUnderWay)
{
    // Has to be worked out before the frame, while the ship still has its 20 hit points; after the
    // hit the comparison would be against what is left.
    const bool fatal = GetParam().damage >= g.stats.hp;
    g.wave.spawnDelay = 100000;
    g.slotMachine.spinCredits = 1;
    placeEnemyShot(20, 0, ship.x, ship.y, GetParam().damage);

    gameFrame();
    ASSERT_TRUE(g.stats.hitFreeze);
    ASSERT_EQ(g.stats.alive, !fatal);
    ASSERT_FALSE(g.slotMachine.idle) << "the spin started in the hit frame";
    const VoiceHandle rotate = lastVoiceOf(fake::slotRotateSound);
    ASSERT_NE(rotate, -1);
    EXPECT_EQ(g.slotMachine.slotRotateVoice, rotate);
    if (fatal) {
        EXPECT_FALSE(platform.isVoicePlaying(rotate)) << "stopped at once";
    } else {
        EXPECT_TRUE(platform.isVoicePaused(rotate)) << "paused with the freeze";
    }

    // The freeze ends after 15 frames; a dead ship's freeze never ends.
    for (int frame = 0; frame < 15; ++frame) {
        EXPECT_TRUE(fatal || platform.isVoicePaused(rotate)) << "frame " << frame;
        gameFrame();
    }
    EXPECT_EQ(platform.isVoicePlaying(rotate), !fatal);
    EXPECT_FALSE(platform.isVoicePaused(rotate));
    // A surviving ship resumes the voice exactly once; a dead one must not resume it, since its
    // voice was stopped rather than paused.
    EXPECT_EQ(callsOf(LoggedCall::Op::ResumeVoice).size(), fatal ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Hits, SpinInHitFrameTest,
                         ::testing::Values(SpinInHitFrameCase{"hit", 1},
                                           SpinInHitFrameCase{"fatalHit", 20}),
                         [](const auto& info) { return std::string(info.param.name); });

// The ship's hits come before the enemies' in a frame: a ship destroyed first
// leaves no defeat to start when the same frame's shot empties the boss.
TEST_F(HitsTest, TheShipDestroyedInTheFrameOfTheBossKillEndsInGameOver)
{
    constexpr ImageHandle kBossSprite = 300;
    // A handle of its own lets the test find the boss's picture in the log.
    g.assets.bossSprite = kBossSprite;
    g.scene = SceneId::Game;
    g.wave.bossStage = true;
    // These long timers keep new enemies and the boss's own actions out of the sequence, so the
    // two placed shots decide what happens.
    g.wave.spawnDelay = 100000;
    g.wave.randomSpawnTimer = 100000;
    g.boss.restTimer = 100000;
    EnemySlot& boss = placeEnemy(kBossSlot, EnemyKind::Big, 320.0f, 240.0f);
    boss.kind = EnemyKind::Boss;
    boss.radius = 128.0f;
    boss.hp = 4;
    // As much damage as the ship has hit points, so it is destroyed by this one shot.
    placeEnemyShot(20, 0, ship.x, ship.y, g.stats.hp);
    // A Large shot moves 20 up onto the boss; damage 4: the last of it.
    placeShot(0, ShotKind::Large, 320.0f, 240.0f + 20.0f);

    gameFrame();
    ASSERT_FALSE(g.stats.alive);
    ASSERT_FALSE(boss.alive) << "the shot still empties the boss";
    EXPECT_FALSE(g.boss.cutscene) << "no defeat";
    EXPECT_FALSE(g.fade.active) << "no clear request";
    EXPECT_NE(g.nextScene, SceneId::Clear);

    // The death sequence runs as usual into the game-over scene; the boss
    // stands white where it was, and no white cover is ever drawn.
    platform.clearCalls();
    int frames = 0;
    // Uses `runFrame` rather than the fixture's `gameFrame`, as the loop waits for the scene
    // itself to change. The limit of 1000 stops it if that never happens.
    while (g.scene == SceneId::Game && frames < 1000) {
        runFrame(g, platform);
        ++frames;
    }
    EXPECT_EQ(g.scene, SceneId::GameOver);
    EXPECT_EQ(frames, 360) << "180 frames to the fade, then its 180";
    for (const LoggedCall& call : callsOf(LoggedCall::Op::FillBox)) {
        // The shift drops the lowest byte of the colour, so a white box is caught whatever that
        // byte holds.
        ASSERT_NE(call.colour >> 8, 0xffffffu) << "white box in frame " << call.frame;
    }
    int bossDrawn = 0;
    for (const LoggedCall& call : imagesDrawn()) {
        if (call.handle == kBossSprite) {
            EXPECT_EQ(call.colour, 0xffffffffu);
            ++bossDrawn;
        }
    }
    // Together with the colour check, one drawing per frame shows that the boss neither vanishes
    // nor starts to fade during the 360 frames.
    EXPECT_EQ(bossDrawn, frames) << "in every frame of the sequence";
}

// Counters stop at the largest 32-bit value instead of wrapping to negative.
TEST_F(HitsTest, AKillAtTheTopOfEveryCounterLeavesThemAtTheirLimit)
{
    EnemySlot& enemy = placeEnemy(10, EnemyKind::Normal, 200.0f, 300.0f);
    enemy.hp = 1;
    // The rewards must be above 1: added to a counter one below its limit, they would pass it,
    // while a reward of 1 would only just reach it.
    ASSERT_GT(enemy.moneyReward, 1);
    ASSERT_GT(enemy.expReward, 1);
    g.stats.money = kCounterMax - 1;
    g.stats.exp = kCounterMax - 1;
    // Already at the limit, because a kill adds just one. The damage total starts one below, and
    // the Large shot's 4 carries it past.
    g.stats.kills = kCounterMax;
    g.stats.damageDealt = kCounterMax - 1;
    placeShot(0, ShotKind::Large, 200.0f, 300.0f);
    hitSteps();
    ASSERT_FALSE(enemy.alive);
    EXPECT_EQ(g.stats.money, kCounterMax);
    EXPECT_EQ(g.stats.exp, kCounterMax);
    EXPECT_EQ(g.stats.kills, kCounterMax);
    EXPECT_EQ(g.stats.damageDealt, kCounterMax);
    // The score is worked out from these stats, so it has to stop at the limit too when they are
    // all full.
    EXPECT_EQ(score(g.stats), kCounterMax);
}

}  // namespace
}  // namespace varkelo::test
