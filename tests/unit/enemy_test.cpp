/*
 * Checks the ordinary enemies and their shots through three steps: updateEnemies moves the
 * enemies, fireEnemyShots places new shots and moves the flying ones, and drawEnemyLayer turns the
 * slots into draw calls. A test builds a fresh EnemyWorld, sets up a slot or a single shot, runs
 * the steps it needs and reads the result from the slot or from the platform's log of calls.
 * Positions are centres with y growing downwards, while angles run counter-clockwise from 0 at the
 * right, so -90 degrees points down the screen. A new shot is moved in the same call that fires
 * it, so it is first seen one step away from its enemy.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "enemy_world.h"

namespace varkelo {
namespace {

using test::EnemyWorld;

// --- movement ---------------------------------------------------------------

struct HoldCase {
    const char* name;
    bool bossStage;
    EnemyKind kind;
    float startY;
    // The y at which the enemy must stand still. For an enemy that starts below the usual line
    // this is its own start, because holding never pulls an enemy back up.
    float line;
    int framesToLine;  // frame in which the enemy first stands on the line
};

// An enemy spawned with true as the last argument flies down to a line and waits there: y 112
// normally, 320 in the boss stage. The last step is cut to land exactly on the line. Small moves 6
// a frame, so 18 frames give 108 and the 19th would give 114, but it must read 112.
TEST(EnemyMovement, HoldingEnemiesStopOnTheirLine)
{
    const HoldCase cases[] = {
        {"Normal, speed 4", false, EnemyKind::Normal, 0.0f, 112.0f, 28},
        {"Big, speed 2", false, EnemyKind::Big, 0.0f, 112.0f, 56},
        {"Small, speed 6, overshoot cut", false, EnemyKind::Small, 0.0f, 112.0f, 19},
        {"boss stage, Normal", true, EnemyKind::Normal, 0.0f, 320.0f, 80},
        {"boss stage, Small", true, EnemyKind::Small, 0.0f, 320.0f, 54},
        {"already below the line", false, EnemyKind::Normal, 200.0f, 200.0f, 0},
        {"boss stage, on the line", true, EnemyKind::Big, 320.0f, 320.0f, 0},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        w.g.wave.bossStage = c.bossStage;
        spawnEnemy(w.g, 7, c.kind, 1, FirePattern::Straight, true);
        EnemySlot& enemy = w.g.enemySlots[7];
        // Set after the spawn, which puts the enemy at its own starting height.
        enemy.y = c.startY;
        // The 40 extra frames show that the enemy stays on the line and does not creep on. With
        // framesToLine 0 the first branch is never taken, so y must be unchanged from the first
        // frame.
        for (int frame = 1; frame <= c.framesToLine + 40; ++frame) {
            updateEnemies(w.g);
            if (frame < c.framesToLine) {
                ASSERT_LT(enemy.y, c.line) << "frame " << frame;
            } else {
                ASSERT_EQ(enemy.y, c.line) << "frame " << frame;
            }
        }
        EXPECT_TRUE(enemy.alive);
        // Neither the spawn nor the wait on the line touches the count of living enemies.
        EXPECT_EQ(w.g.wave.aliveCount, 0);
    }
}

// Two separate conditions keep an enemy out of the ordinary movement: standing in kBossSlot during
// the boss stage, whatever its kind, and being of kind Boss, whatever its slot. Each slot here
// meets just one of them.
TEST(EnemyMovement, TheBossAndItsSlotAreLeftWhereTheyAre)
{
    EnemyWorld w;
    w.g.wave.bossStage = true;
    spawnEnemy(w.g, kBossSlot, EnemyKind::Normal, 1, FirePattern::Straight, false);
    spawnEnemy(w.g, 9, EnemyKind::Normal, 1, FirePattern::Straight, false);
    w.g.enemySlots[9].kind = EnemyKind::Boss;
    w.g.enemySlots[kBossSlot].y = 240.0f;
    w.g.enemySlots[9].y = 240.0f;
    updateEnemies(w.g);
    EXPECT_EQ(w.g.enemySlots[kBossSlot].y, 240.0f);
    EXPECT_EQ(w.g.enemySlots[9].y, 240.0f);

    // Outside the boss stage slot 4 is an ordinary slot.
    w.g.wave.bossStage = false;
    updateEnemies(w.g);
    // One ordinary step of a Normal enemy: 240 + 4.
    EXPECT_EQ(w.g.enemySlots[kBossSlot].y, 244.0f);
}

// An enemy spawned with false as the last argument does not hold but flies on and gives up its
// slot only when y is greater than 960. Big moves 2 a frame, so the test can stop exactly on that
// edge.
TEST(EnemyMovement, ALeavingEnemyGoesOnceItIsBelowTheWindow)
{
    EnemyWorld w;
    // Set by hand, since spawnEnemy does not count the enemy. Starting at 2 makes a double
    // decrement visible.
    w.g.wave.aliveCount = 2;
    spawnEnemy(w.g, 0, EnemyKind::Big, 1, FirePattern::Straight, false);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.y = 956.0f;
    updateEnemies(w.g);  // 958
    updateEnemies(w.g);  // 960: on the edge, still there
    EXPECT_TRUE(enemy.alive);
    EXPECT_EQ(enemy.y, 960.0f);
    updateEnemies(w.g);  // 962
    EXPECT_FALSE(enemy.alive);
    EXPECT_FALSE(enemy.flashing);  // no death animation
    EXPECT_EQ(w.g.wave.aliveCount, 1);
    // A further step must leave the empty slot alone: y stays at 962 and the enemy is not taken
    // off the count a second time.
    updateEnemies(w.g);
    EXPECT_EQ(enemy.y, 962.0f);
    EXPECT_EQ(w.g.wave.aliveCount, 1);
}

// --- firing cadence -----------------------------------------------------------

struct CadenceCase {
    EnemyKind kind;
    FirePattern pattern;
    // Every frame up to 400 in which the shot sound must be heard, so a missing shot fails as well
    // as an extra one.
    std::vector<int> shotFrames;
};

TEST(EnemyFiring, SingleShotsComeAtTheKindsCadence)
{
    // Frame 1 is the spawn frame: first shot after the kind's first cooldown,
    // then every 121 frames (Normal, Small) or 181 (Big).
    const CadenceCase cases[] = {
        {EnemyKind::Normal, FirePattern::Straight, {11, 132, 253, 374}},
        {EnemyKind::Big, FirePattern::Straight, {21, 202, 383}},
        {EnemyKind::Small, FirePattern::Straight, {6, 127, 248, 369}},
        {EnemyKind::Normal, FirePattern::Aimed, {11, 132, 253, 374}},
        {EnemyKind::Big, FirePattern::Aimed, {21, 202, 383}},
        {EnemyKind::Small, FirePattern::Aimed, {6, 127, 248, 369}},
    };
    for (const CadenceCase& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.pattern));
        EnemyWorld w;
        // Frame 1 is run by hand so that the spawn falls inside it, ahead of the first movement
        // and firing step. enemyFrame takes over from frame 2.
        w.platform.pumpMessages();
        spawnEnemy(w.g, 2, c.kind, 1, c.pattern, true);
        updateEnemies(w.g);
        fireEnemyShots(w.g, w.platform);
        while (w.frameNumber() < 400) {
            w.enemyFrame();
        }
        // A shot leaves the cooldown at 120, or 180 for Big, and the frame that finds it at 0
        // fires, which makes the period one frame longer. For Normal: 11, 11 + 121 = 132, 253,
        // 374, and the next would be 495, past the end of the run.
        EXPECT_EQ(w.framesWithSound(test::kEnemyShotSound), c.shotFrames);
        for (const LoggedCall& call : w.platform.calls()) {
            ASSERT_EQ(call.op, LoggedCall::Op::PlaySound);
            EXPECT_FLOAT_EQ(call.volume, 0.5f);
            EXPECT_FALSE(call.loop);
        }
        // The game keeps the voice of the latest enemy shot in effectVoice.
        EXPECT_EQ(w.g.effectVoice, w.platform.calls().back().voice);
    }
}

// Size, picture and damage depend on the kind alone, while the pattern sets the colour and makes
// an aimed shot half as fast again as a straight one (8 to 12, 4 to 6). Damage is a base of 2, 1
// or 3 for Normal, Small and Big times the multiplier given to spawnEnemy, so Big with 5 gives 15.
TEST(EnemyFiring, SingleShotsCarryTheKindsShot)
{
    struct Expected {
        EnemyKind kind;
        FirePattern pattern;
        float speed;
        float size;
        float radius;
        int damage;  // multiplier 5
        int picture;
        std::uint32_t colour;
    };
    const Expected cases[] = {
        {EnemyKind::Normal, FirePattern::Straight, 8.0f, 16.0f, 8.0f, 10, 0, 0xff8080ff},
        {EnemyKind::Big, FirePattern::Straight, 4.0f, 32.0f, 16.0f, 15, 1, 0xff8080ff},
        {EnemyKind::Small, FirePattern::Straight, 8.0f, 8.0f, 4.0f, 5, 2, 0xff8080ff},
        {EnemyKind::Normal, FirePattern::Aimed, 12.0f, 16.0f, 8.0f, 10, 0, 0xff80ffff},
        {EnemyKind::Big, FirePattern::Aimed, 6.0f, 32.0f, 16.0f, 15, 1, 0xff80ffff},
        {EnemyKind::Small, FirePattern::Aimed, 12.0f, 8.0f, 4.0f, 5, 2, 0xff80ffff},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind) * 10 + static_cast<int>(c.pattern));
        EnemyWorld w;
        spawnEnemy(w.g, 0, c.kind, 5, c.pattern, true);
        EnemySlot& enemy = w.g.enemySlots[0];
        enemy.x = 320.0f;
        enemy.y = 100.0f;
        // With the cooldown at 0 the next call fires at once, without running through the first
        // wait.
        enemy.fireCooldown = 0;
        // With the ship directly below, an aimed shot takes the same path as a straight one, so
        // one expected position serves both patterns.
        w.g.ship.position = {320.0f, 640.0f};  // straight below
        fireEnemyShots(w.g, w.platform);
        const EnemyShot& shot = enemy.shots[0];
        ASSERT_TRUE(shot.active);
        EXPECT_FALSE(enemy.shots[1].active);
        EXPECT_FLOAT_EQ(shot.speed, c.speed);
        EXPECT_EQ(shot.width, c.size);
        EXPECT_EQ(shot.height, c.size);
        EXPECT_EQ(shot.radius, c.radius);
        EXPECT_EQ(shot.damage, c.damage);
        EXPECT_EQ(shot.pictureIndex, c.picture);
        EXPECT_EQ(shot.colour, c.colour);
        EXPECT_EQ(shot.firePattern, static_cast<int>(c.pattern));
        // Fired from the enemy's centre and moved once, straight down.
        EXPECT_NEAR(shot.x, 320.0f, 1e-3);
        EXPECT_NEAR(shot.y, 100.0f + c.speed, 1e-3);
        EXPECT_EQ(enemy.fireCooldown, c.kind == EnemyKind::Big ? 180 : 120);
    }
}

// A volley is four rings 61 frames apart, followed by the kind's full pause of 181 frames: 11, 72,
// 133, 194, then 194 + 181 = 375. Each ring makes one sound, not sixteen.
TEST(EnemyFiring, ANormalRingVolleyIsFourRingsOfSixteen)
{
    EnemyWorld w;
    w.platform.pumpMessages();
    spawnEnemy(w.g, 0, EnemyKind::Normal, 2, FirePattern::Ring, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    updateEnemies(w.g);
    fireEnemyShots(w.g, w.platform);
    while (w.frameNumber() < 10) {
        w.enemyFrame();
    }
    ASSERT_EQ(w.flyingShots(0), 0);
    w.enemyFrame();  // frame 11: the first ring
    // The enemy has moved 11 times by 4 at this point, which is where the height of 44 used below
    // comes from.
    ASSERT_EQ(w.flyingShots(0), 16);
    EXPECT_EQ(enemy.ringIndex, 1);
    const float pi = static_cast<float>(std::acos(-1.0));
    for (int k = 0; k < 16; ++k) {
        SCOPED_TRACE(k);
        const EnemyShot& shot = enemy.shots[k];
        // Sixteen shots 22.5 degrees apart close the circle, from -90 for shot 0 to 247.5 for shot
        // 15. These values are exact in a float, so the angle can be compared without a tolerance.
        const double degrees = -90.0 + 22.5 * k;
        EXPECT_EQ(shot.angleDegrees, static_cast<float>(degrees));
        EXPECT_FLOAT_EQ(shot.speed, 8.0f / 3.0f);
        EXPECT_EQ(shot.colour, 0x80ff80ffu);
        // The base damage of 2 for Normal times the multiplier 2 from the spawn.
        EXPECT_EQ(shot.damage, 4);
        // Fired from the enemy at (x, 44) and moved once along its direction,
        // counter-clockwise with y up.
        const double radians = degrees * pi / 180.0;
        EXPECT_NEAR(shot.x, enemy.x + std::cos(radians) * 8.0 / 3.0, 1e-3);
        EXPECT_NEAR(shot.y, 44.0 - std::sin(radians) * 8.0 / 3.0, 1e-3);
    }
    // Shot 4 (0 degrees) flies to the right, shot 8 (90 degrees) up.
    EXPECT_GT(enemy.shots[4].x, enemy.x);
    EXPECT_LT(enemy.shots[8].y, 44.0f);

    while (w.frameNumber() < 600) {
        w.enemyFrame();
    }
    const std::vector<int> expected = {11, 72, 133, 194, 375, 436, 497, 558};
    EXPECT_EQ(w.framesWithSound(test::kEnemyShotSound), expected);
}

TEST(EnemyFiring, ARingVolleyGoesOnWithTheRingsLeftInTheSlot)
{
    // The previous occupant died after two rings of its volley.
    EnemyWorld w;
    // Set before the spawn on purpose: spawnEnemy keeps ringIndex, so the new enemy takes over a
    // volley that is already half done.
    w.g.enemySlots[0].ringIndex = 2;
    w.platform.pumpMessages();
    spawnEnemy(w.g, 0, EnemyKind::Big, 1, FirePattern::SpinningRing, true);
    updateEnemies(w.g);
    fireEnemyShots(w.g, w.platform);
    while (w.frameNumber() < 500) {
        w.enemyFrame();
    }
    // Two rings, then the pause; then a full volley of four.
    const std::vector<int> expected = {21, 82, 263, 324, 385, 446};
    // Index 2 leaves two rings, at 21 and 82. The pause then gives 82 + 181 = 263, and from there
    // the four rings of a full volley come 61 frames apart, up to 446.
    EXPECT_EQ(w.framesWithSound(test::kEnemyShotSound), expected);
}

// The half degree is added before the shot moves, so after the call that fires it shot 0 already
// stands at -89.5 and not at -90. Spinning shots fly at 12, against 8/3 for a plain ring of the
// same kind.
TEST(EnemyFiring, ASpinningRingTurnsHalfADegreePerFrame)
{
    EnemyWorld w;
    spawnEnemy(w.g, 0, EnemyKind::Normal, 1, FirePattern::SpinningRing, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.x = 320.0f;
    enemy.y = 112.0f;
    enemy.fireCooldown = 0;
    fireEnemyShots(w.g, w.platform);  // fired and moved once
    ASSERT_EQ(w.flyingShots(0), 16);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(enemy.shots[k].angleDegrees, -90.0f + 22.5f * static_cast<float>(k) + 0.5f);
        EXPECT_FLOAT_EQ(enemy.shots[k].speed, 12.0f);
        EXPECT_EQ(enemy.shots[k].colour, 0x80ffffffu);
    }
    float lastX = enemy.shots[0].x;
    float lastY = enemy.shots[0].y;
    EXPECT_GT(lastX, 320.0f);
    for (int frame = 1; frame <= 20; ++frame) {
        fireEnemyShots(w.g, w.platform);
        const EnemyShot& down = enemy.shots[0];
        // Half degrees add up exactly in a float. After 20 more frames the angle is -79.5, still
        // down and to the right, which is why dx and dy both stay positive in this loop.
        ASSERT_EQ(down.angleDegrees, -89.5f + 0.5f * static_cast<float>(frame));
        // Started straight down and bends towards the right of the screen:
        // counter-clockwise as seen on screen.
        const float dx = down.x - lastX;
        const float dy = down.y - lastY;
        // Turning changes only the direction: the distance covered in a frame remains the speed.
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 12.0f, 1e-3);
        EXPECT_GT(dx, 0.0f);
        EXPECT_GT(dy, 0.0f);
        lastX = down.x;
        lastY = down.y;
    }
}

// The direction is worked out once, when the shot is fired, and kept in angleRadians. Moving the
// ship later affects only shots fired after that.
TEST(EnemyFiring, AnAimedShotKeepsItsDirectionAndTheNextAimsAnew)
{
    EnemyWorld w;
    spawnEnemy(w.g, 0, EnemyKind::Normal, 1, FirePattern::Aimed, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.x = 200.0f;
    enemy.y = 112.0f;
    enemy.fireCooldown = 0;
    w.g.ship.position = {440.0f, 432.0f};  // 240 right, 320 down: a 3-4-5 line
    fireEnemyShots(w.g, w.platform);
    const EnemyShot& first = enemy.shots[0];
    ASSERT_TRUE(first.active);
    const float direction = first.angleRadians;
    // The way to the ship is 400 long, so the unit direction is (240 / 400, 320 / 400) = (0.6,
    // 0.8) and one step of 12 moves the shot by (7.2, 9.6).
    EXPECT_NEAR(first.x, 200.0f + 12.0f * 0.6f, 1e-3);
    EXPECT_NEAR(first.y, 112.0f + 12.0f * 0.8f, 1e-3);

    w.g.ship.position = {80.0f, 800.0f};
    // Starts at 2 because the call that fired the shot has already moved it once. At the end it
    // has made 20 steps.
    for (int frame = 2; frame <= 20; ++frame) {
        fireEnemyShots(w.g, w.platform);
        ASSERT_EQ(first.angleRadians, direction);
    }
    EXPECT_NEAR(first.x, 200.0f + 20 * 12.0f * 0.6f, 1e-2);
    EXPECT_NEAR(first.y, 112.0f + 20 * 12.0f * 0.8f, 1e-2);

    enemy.fireCooldown = 0;
    fireEnemyShots(w.g, w.platform);
    // Shot 0 is still flying, so the new one takes the next entry.
    const EnemyShot& second = enemy.shots[1];
    ASSERT_TRUE(second.active);
    // Towards the ship at its new place: along (-120, 688) from the enemy.
    const float dx = second.x - 200.0f;
    const float dy = second.y - 112.0f;
    // The cross product of the shot's step and the line to the ship is 0 when the two are
    // parallel. The signs of dx and dy below then rule out the opposite direction.
    EXPECT_NEAR(dx * 688.0f - dy * -120.0f, 0.0f, 1e-2);
    EXPECT_LT(dx, 0.0f);
    EXPECT_GT(dy, 0.0f);
    EXPECT_EQ(first.angleRadians, direction);
}

// A slot holds 128 shots. When none is free, the enemy stays silent and its cooldown stays at 0,
// so it tries again on the next call and does not lose a whole cooldown.
TEST(EnemyFiring, AFullSlotPlacesNothingAndTriesAgainNextFrame)
{
    EnemyWorld w;
    spawnEnemy(w.g, 0, EnemyKind::Normal, 1, FirePattern::Straight, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.fireCooldown = 0;
    for (EnemyShot& shot : enemy.shots) {
        shot.active = true;
        shot.x = 320.0f;
        shot.y = 480.0f;
        shot.speed = 0.0f;  // parked in the middle of the playfield
    }
    fireEnemyShots(w.g, w.platform);
    EXPECT_EQ(w.flyingShots(0), 128);
    EXPECT_EQ(enemy.fireCooldown, 0);
    EXPECT_TRUE(w.framesWithSound(test::kEnemyShotSound).empty());

    enemy.shots[77].active = false;
    fireEnemyShots(w.g, w.platform);
    EXPECT_EQ(w.flyingShots(0), 128);
    // The parked shots have speed 0, so a speed of 8 proves that entry 77 was filled anew.
    EXPECT_EQ(enemy.shots[77].speed, 8.0f);
    EXPECT_EQ(enemy.fireCooldown, 120);
    EXPECT_EQ(w.framesWithSound(test::kEnemyShotSound).size(), 1u);
}

// With 120 entries taken, a ring of 16 finds room for only 8. Those 8 fly, but the ring does not
// count towards the volley: ringIndex stays at 0, no sound is played, and the wait is the kind's
// 180 and not the shorter one between rings.
TEST(EnemyFiring, ARingCutShortIsSilentAndKeepsTheKindsCooldown)
{
    EnemyWorld w;
    spawnEnemy(w.g, 0, EnemyKind::Big, 1, FirePattern::Ring, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.x = 320.0f;
    enemy.y = 112.0f;
    enemy.fireCooldown = 0;
    for (int i = 0; i < 120; ++i) {
        enemy.shots[i].active = true;
        enemy.shots[i].x = 320.0f;
        enemy.shots[i].y = 480.0f;
        enemy.shots[i].speed = 0.0f;
    }
    fireEnemyShots(w.g, w.platform);
    EXPECT_EQ(w.flyingShots(0), 128);
    EXPECT_EQ(enemy.ringShotCount, 8);
    EXPECT_EQ(enemy.ringIndex, 0);
    EXPECT_EQ(enemy.fireCooldown, 180);
    // The eighth and last shot placed took the last free entry, at -90 + 157.5 = 67.5 degrees.
    EXPECT_EQ(enemy.shots[127].angleDegrees, -90.0f + 7 * 22.5f);
    EXPECT_TRUE(w.framesWithSound(test::kEnemyShotSound).empty());
}

// Moving shots and firing new ones are independent. Both slots have a cooldown of 0 and would fire
// at once, but one enemy is dead and the other stands in the boss slot during the boss stage.
// Their planted shots still move from 100 to 108.
TEST(EnemyFiring, ShotsFlyOnWithoutTheirEnemyAndTheBossSlotHoldsFire)
{
    EnemyWorld w;
    w.g.wave.bossStage = true;
    for (int slot : {3, kBossSlot}) {
        spawnEnemy(w.g, slot, EnemyKind::Normal, 1, FirePattern::Straight, true);
        w.g.enemySlots[slot].fireCooldown = 0;
        EnemyShot& shot = w.g.enemySlots[slot].shots[5];
        shot.active = true;
        shot.x = 100.0f;
        shot.y = 100.0f;
        shot.speed = 8.0f;
        shot.firePattern = static_cast<int>(FirePattern::Straight);
        shot.angleDegrees = -90.0f;
    }
    w.g.enemySlots[3].alive = false;  // gone, its shot still flying
    fireEnemyShots(w.g, w.platform);
    for (int slot : {3, kBossSlot}) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(w.flyingShots(slot), 1);
        EXPECT_NEAR(w.g.enemySlots[slot].shots[5].y, 108.0f, 1e-3);
        EXPECT_EQ(w.g.enemySlots[slot].fireCooldown, 0);
    }
    EXPECT_TRUE(w.framesWithSound(test::kEnemyShotSound).empty());
}

// The bounds are 0 to 640 across and 0 to 960 down, edges included, and are tested on the shot's
// centre after the move. No enemy is spawned, since flying shots do not need one.
TEST(EnemyShots, AShotLeavesWhenItIsOutsideThePlayfieldBounds)
{
    struct Case {
        float x, y, angleDegrees;
        bool stays;
    };
    // Speed 8 from near each edge.
    const Case cases[] = {
        {320.0f, 952.0f, -90.0f, true},   // 960: on the edge
        {320.0f, 953.0f, -90.0f, false},  // 961
        {320.0f, 8.0f, 90.0f, true},      // 0
        {320.0f, 7.0f, 90.0f, false},     // -1
        {632.0f, 480.0f, 0.0f, true},     // 640
        {633.0f, 480.0f, 0.0f, false},    // 641
        {8.0f, 480.0f, 180.0f, true},     // 0
        {7.0f, 480.0f, 180.0f, false},    // -1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x + c.y);
        EnemyWorld w;
        EnemyShot& shot = w.g.enemySlots[0].shots[0];
        shot.active = true;
        shot.x = c.x;
        shot.y = c.y;
        shot.speed = 8.0f;
        shot.angleDegrees = c.angleDegrees;
        shot.firePattern = static_cast<int>(FirePattern::Ring);
        fireEnemyShots(w.g, w.platform);
        EXPECT_EQ(shot.active, c.stays);
        // Still true for a shot that has just left. Drawing relies on this to show it one last
        // time.
        EXPECT_TRUE(shot.wasActive);
    }
}

// The step keeps each shot's cosine and sine and looks ring angles up in a
// table; every position must still be bit for bit what working the
// trigonometry out afresh every frame gives, on the table's grid, off it,
// across its ends and when an angle is changed from outside.
TEST(EnemyShots, KeptAndLookedUpTurnsMoveShotsExactlyAsFreshOnes)
{
    struct Case {
        const char* name;
        FirePattern pattern;
        // Ring, spinning and straight shots steer by angleDegrees, aimed ones by angleRadians, so
        // a case matters only through the angle its pattern reads.
        float angleDegrees;
        float aimedRadians;
        int frames;
        int changeAt;  // frame before which the angle is set anew, or -1
        float newDegrees;
        float newRadians;
    };
    // The run of 1100 frames turns a shot by 550 degrees, from 247.5 to 797.5. The last two cases
    // change the angle before frame 20, where a cosine and sine kept from the old angle would send
    // the shot the wrong way.
    const Case cases[] = {
        {"straight down", FirePattern::Straight, -90.0f, 0.0f, 50, -1, 0, 0},
        {"ring shot", FirePattern::Ring, 157.5f, 0.0f, 50, -1, 0, 0},
        {"spinning past the table's top end", FirePattern::SpinningRing, 247.5f, 0.0f, 1100, -1, 0,
         0},
        {"spinning into the table from below it", FirePattern::SpinningRing, -200.0f, 0.0f, 80, -1,
         0, 0},
        {"spinning off the half-degree grid", FirePattern::SpinningRing, 0.25f, 0.0f, 80, -1, 0, 0},
        {"aimed", FirePattern::Aimed, -90.0f, 0.7f, 50, -1, 0, 0},
        {"aimed at 0, the angle a fresh turn is kept for", FirePattern::Aimed, -90.0f, 0.0f, 50, -1,
         0, 0},
        {"aimed at minus 0", FirePattern::Aimed, -90.0f, -0.0f, 50, -1, 0, 0},
        {"aimed, turned from outside", FirePattern::Aimed, -90.0f, 0.7f, 50, 20, -90.0f, -2.5f},
        {"ring shot given a new angle", FirePattern::Ring, 22.5f, 0.0f, 50, 20, 45.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyWorld w;
        EnemyShot& shot = w.g.enemySlots[3].shots[5];
        shot.active = true;
        shot.x = 320.0f;
        shot.y = 480.0f;
        // Slow enough to stay inside for the whole run.
        shot.speed = 0.1f;
        shot.firePattern = static_cast<int>(c.pattern);
        shot.angleDegrees = c.angleDegrees;
        shot.angleRadians = c.aimedRadians;

        // The reference has to use the same float factor and the same order of operations as the
        // game, because a different rounding in the last bit would already fail the comparison.
        const float degreesToRadians = w.g.pi / 180.0f;
        float x = shot.x;
        float y = shot.y;
        float degrees = c.angleDegrees;
        float radians = c.aimedRadians;
        for (int frame = 0; frame < c.frames; ++frame) {
            if (frame == c.changeAt) {
                shot.angleDegrees = degrees = c.newDegrees;
                shot.angleRadians = radians = c.newRadians;
            }
            fireEnemyShots(w.g, w.platform);
            // The turn comes before the move, as in the game's step. Swapping the two would put
            // the reference half a degree behind.
            if (c.pattern == FirePattern::SpinningRing) {
                degrees += 0.5f;
            }
            if (c.pattern != FirePattern::Aimed) {
                radians = degreesToRadians * degrees;
            }
            x = x + std::cos(radians) * 0.1f;
            y = y - std::sin(radians) * 0.1f;
            ASSERT_TRUE(shot.active) << "frame " << frame;
            // Compares the bits themselves, so no rounding difference is tolerated. An error in
            // one frame would also carry over into all later positions.
            ASSERT_EQ(std::bit_cast<std::uint32_t>(shot.x), std::bit_cast<std::uint32_t>(x))
                << "frame " << frame;
            ASSERT_EQ(std::bit_cast<std::uint32_t>(shot.y), std::bit_cast<std::uint32_t>(y))
                << "frame " << frame;
        }
    }
}

// --- drawing ------------------------------------------------------------------

std::vector<LoggedCall> drawCalls(EnemyWorld& w)
{
    // Empties the log first, so the result holds only what this one drawing pass issued and not
    // the sounds or pictures of earlier steps.
    w.platform.clearCalls();
    drawEnemyLayer(w.g, w.platform);
    return w.platform.calls();
}

// x and y are the picture's top left corner in whole pixels. Enemy layer pictures are drawn
// unscaled and unturned, so this is checked for each of them.
void expectImage(const LoggedCall& call, ImageHandle image, int x, int y, std::uint32_t colour)
{
    EXPECT_EQ(call.op, LoggedCall::Op::DrawImage);
    EXPECT_EQ(call.handle, image);
    EXPECT_EQ(call.x, x);
    EXPECT_EQ(call.y, y);
    EXPECT_EQ(call.colour, colour);
    EXPECT_EQ(call.scaleX, 1.0f);
    EXPECT_EQ(call.scaleY, 1.0f);
    EXPECT_EQ(call.angle, 0.0f);
}

// The fill is 32 * hp / maxHp pixels with the fraction dropped: 2 of 3 gives 21.3, drawn as 21. It
// is green above half, yellow above a quarter and red from there down, so exactly half (16 of 32)
// is yellow and exactly a quarter (8 of 32) is red.
TEST(EnemyDrawing, ALiveEnemyWithItsHealthBar)
{
    struct Case {
        int hp, maxHp;
        int length;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {3, 3, 32, 0x40ff40ff},   {2, 3, 21, 0x40ff40ff},   {1, 3, 10, 0xffff40ff},
        {17, 32, 17, 0x40ff40ff}, {16, 32, 16, 0xffff40ff}, {9, 32, 9, 0xffff40ff},
        {8, 32, 8, 0xff4040ff},   {1, 4, 8, 0xff4040ff},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hp * 100 + c.maxHp);
        EnemyWorld w;
        spawnEnemy(w.g, 6, EnemyKind::Big, 1, FirePattern::Straight, true);
        EnemySlot& enemy = w.g.enemySlots[6];
        enemy.x = 100.7f;
        enemy.y = 50.6f;
        enemy.hp = c.hp;
        enemy.maxHp = c.maxHp;
        const std::vector<LoggedCall> calls = drawCalls(w);
        ASSERT_EQ(calls.size(), 3u);
        expectImage(calls[0], test::kSprite[1], 68, 18, 0xffffffff);  // 100.7 - 32, 50.6 - 32
        // The bar sits 18 left of and 28 above the centre for every kind, whatever the sprite's
        // size: 100.7 - 18 = 82.7 and 50.6 - 28 = 22.6, both cut down. The fill starts 2 pixels
        // further in.
        expectImage(calls[1], test::kHpBar, 82, 22, 0xffffffff);
        EXPECT_EQ(calls[2].op, LoggedCall::Op::FillBox);
        EXPECT_EQ(calls[2].x, 84);
        EXPECT_EQ(calls[2].y, 24);
        EXPECT_EQ(calls[2].w, c.length);
        EXPECT_EQ(calls[2].h, 4);
        EXPECT_EQ(calls[2].angle, 0.0f);
        EXPECT_EQ(calls[2].colour, c.colour);
    }
}

// The shake offset and the red tint apply to the sprite alone. The bar is placed from the unshaken
// centre: 300 - 18 = 282 and 112 - 28 = 84.
TEST(EnemyDrawing, AFlashingEnemyIsShakenAndRedButItsBarIsNot)
{
    EnemyWorld w;
    spawnEnemy(w.g, 0, EnemyKind::Small, 1, FirePattern::Straight, true);
    EnemySlot& enemy = w.g.enemySlots[0];
    enemy.x = 300.0f;
    enemy.y = 112.0f;
    enemy.flashing = true;
    enemy.shake = {-12.5f, -3.0f};
    const std::vector<LoggedCall> calls = drawCalls(w);
    ASSERT_EQ(calls.size(), 3u);
    expectImage(calls[0], test::kSprite[2], 279, 101, 0xff0000ff);  // 292 - 12.5, 104 - 3
    expectImage(calls[1], test::kHpBar, 282, 84, 0xffffffff);
    EXPECT_EQ(calls[2].x, 284);
    EXPECT_EQ(calls[2].y, 86);
}

TEST(EnemyDrawing, TheDeathAnimationShowsTheExplosionAndBothRewards)
{
    EnemyWorld w;
    EnemySlot& enemy = w.g.enemySlots[2];
    enemy.x = 200.9f;
    enemy.y = 300.2f;
    // The slot was never spawned into, so it is not alive. Flashing without being alive is what
    // selects the death animation in place of the sprite and its bar.
    enemy.flashing = true;
    enemy.explosionFrame = 1;
    enemy.expPopup.digitCount = 2;
    enemy.expPopup.digits[0] = 3;
    enemy.expPopup.digits[1] = 0;
    enemy.moneyPopup.digitCount = 3;
    enemy.moneyPopup.digits[0] = 1;
    enemy.moneyPopup.digits[1] = 5;
    enemy.moneyPopup.digits[2] = 0;
    const std::vector<LoggedCall> calls = drawCalls(w);
    ASSERT_EQ(calls.size(), 8u);
    expectImage(calls[0], test::kExplosion[1], 184, 284, 0xffffffff);
    expectImage(calls[1], test::kExpPlus, 158, 266, 0xffffffff);
    expectImage(calls[2], test::kMoneyPlus, 136, 250, 0xffffffff);
    // Both signs come before any digit. Digits run from the left at x 204 in steps of 11, with the
    // experience (30) on the lower row and the money (150) on the row above it.
    expectImage(calls[3], test::kFirstRewardDigit + 3, 204, 266, 0xffffffff);
    expectImage(calls[4], test::kFirstRewardDigit + 0, 215, 266, 0xffffffff);
    expectImage(calls[5], test::kFirstRewardDigit + 1, 204, 250, 0xffffffff);
    expectImage(calls[6], test::kFirstRewardDigit + 5, 215, 250, 0xffffffff);
    expectImage(calls[7], test::kFirstRewardDigit + 0, 226, 250, 0xffffffff);
}

// A step that takes a shot out clears active but leaves wasActive set, so the drawing pass after
// it shows the shot where it ended up. The following step clears that too, and nothing is drawn.
TEST(EnemyDrawing, AShotThatJustLeftIsDrawnOnceMoreAtItsLastPlace)
{
    EnemyWorld w;
    EnemyShot& shot = w.g.enemySlots[1].shots[9];
    shot.active = true;
    shot.x = 320.0f;
    shot.y = 944.0f;
    shot.speed = 8.0f;
    shot.width = 32.0f;
    shot.height = 32.0f;
    shot.angleDegrees = -90.0f;
    shot.firePattern = static_cast<int>(FirePattern::Straight);
    shot.pictureIndex = 1;
    shot.colour = 0x12345678;

    fireEnemyShots(w.g, w.platform);  // 952
    std::vector<LoggedCall> calls = drawCalls(w);
    ASSERT_EQ(calls.size(), 1u);
    expectImage(calls[0], test::kBullet[1], 304, 936, 0x12345678);

    fireEnemyShots(w.g, w.platform);  // 960, on the edge
    fireEnemyShots(w.g, w.platform);  // 968: out
    ASSERT_FALSE(shot.active);
    calls = drawCalls(w);
    ASSERT_EQ(calls.size(), 1u);
    // The centre is at 968, already outside, and half the height of 32 is taken off: 968 - 16 =
    // 952.
    expectImage(calls[0], test::kBullet[1], 304, 952, 0x12345678);

    fireEnemyShots(w.g, w.platform);
    EXPECT_TRUE(drawCalls(w).empty());
}

// Each slot is finished before the next begins: sprite, bar, fill, then its shots. Three slots of
// four calls make 12, so a later slot's enemy is drawn over an earlier slot's shots.
TEST(EnemyDrawing, SlotsInOrderEachWithItsShotsAndTheBossSlotLeftOut)
{
    EnemyWorld w;
    for (int slot : {3, kBossSlot, 5}) {
        spawnEnemy(w.g, slot, EnemyKind::Normal, 1, FirePattern::Straight, true);
        w.g.enemySlots[slot].x = 100.0f * static_cast<float>(slot);
        w.g.enemySlots[slot].y = 100.0f;
        EnemyShot& shot = w.g.enemySlots[slot].shots[0];
        shot.active = true;
        shot.x = 100.0f * static_cast<float>(slot);
        shot.y = 200.0f;
        shot.pictureIndex = 2;
    }
    std::vector<LoggedCall> calls = drawCalls(w);
    ASSERT_EQ(calls.size(), 12u);
    for (int i = 0; i < 3; ++i) {
        const int x = 100 * (i + 3);
        expectImage(calls[4 * i], test::kSprite[0], x - 16, 84, 0xffffffff);
        expectImage(calls[4 * i + 1], test::kHpBar, x - 18, 72, 0xffffffff);
        EXPECT_EQ(calls[4 * i + 2].op, LoggedCall::Op::FillBox);
        EXPECT_EQ(calls[4 * i + 3].handle, test::kBullet[2]);
        EXPECT_EQ(calls[4 * i + 3].x, x - 8);
    }

    w.g.wave.bossStage = true;
    calls = drawCalls(w);
    // In the boss stage this layer skips the boss slot together with its shots, which leaves 8
    // calls. Slot 5 (500 - 16 = 484) follows directly on slot 3 (300 - 16 = 284).
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].x, 284);
    EXPECT_EQ(calls[4].x, 484);
}

}  // namespace
}  // namespace varkelo
