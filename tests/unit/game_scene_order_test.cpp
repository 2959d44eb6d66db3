/*
 * Runs the game scene one frame at a time and checks what the frame leaves behind, which pins the
 * order of its steps. Each test fills the shared game state g, with placeEnemy setting up an enemy
 * slot by hand, sets the keys, runs a single frame and reads back slots, shots and counters. The
 * expected positions show which step ran before which.
 */
#include "app/Scenes.h"
#include "player_support.h"

namespace varkelo::test {
namespace {

class GameSceneOrderTest : public GameFixture {
protected:
    // An enemy that flies straight down through the playfield.
    EnemySlot& placeEnemy(int slot, float y, int fireCooldown)
    {
        EnemySlot& enemy = g.enemySlots[slot];
        enemy.alive = true;
        enemy.kind = EnemyKind::Normal;
        enemy.firePattern = FirePattern::Straight;
        enemy.holdsLine = false;
        enemy.multiplier = 1;
        enemy.speed = 4.0f;
        enemy.x = 200.0f;
        enemy.y = y;
        enemy.fireCooldown = fireCooldown;
        return enemy;
    }
};

TEST_F(GameSceneOrderTest, SpawnMovementAndFiringFollowEachOtherInOneFrame)
{
    // The first step of wave 1 is due in this frame.
    g.wave.waveNumber = 1;
    g.wave.waveIndex = 1;
    g.wave.spawnDelay = 0;
    const EnemySlot& spawned = g.enemySlots[0];
    // An enemy further down that fires in this frame.
    const EnemySlot& shooter = placeEnemy(5, 100.0f, 0);

    press({});
    runGameScene(g, platform);

    ASSERT_TRUE(spawned.alive);
    EXPECT_EQ(spawned.y, 4.0f) << "the new enemy moves in the frame it is spawned";
    EXPECT_EQ(spawned.fireCooldown, 9) << "and its cooldown starts running at once";
    EXPECT_EQ(shooter.y, 104.0f);
    ASSERT_TRUE(shooter.shots[0].active);
    // The enemy moves from 100 to 104, fires from there, and the shot moves 8 more. Firing before
    // the move would give 108.
    EXPECT_EQ(shooter.shots[0].y, 112.0f) << "fired from where the enemy has moved, then moved";
}

TEST_F(GameSceneOrderTest, ACutsceneTakesThePlayersControlButTheWorldGoesOn)
{
    g.boss.cutscene = true;
    // Already in flight, so it still moves up by its speed of 12, from 500 to 488.
    g.playerShots.shots[3] = PlayerShot{300.0f, 500.0f, 12.0f, 16, 16, 8, true, 1, 0};
    const EnemySlot& enemy = placeEnemy(7, 100.0f, 50);

    // Keys for moving, firing and choosing the shot kind are all down, so each one has a chance to
    // act.
    press({kKeyD, kKeySpace, kKey3});
    runGameScene(g, platform);

    EXPECT_EQ(g.ship.position.x, 320.0f);
    EXPECT_EQ(g.ship.velocity.x, 0.0f);
    EXPECT_EQ(g.playerShots.selectedKind, 0);
    EXPECT_EQ(g.stats.money, 500) << "nothing fired";
    EXPECT_EQ(timesPlayed(fake::gameMusic), 0) << "the music keep-alive belongs to the ship";

    EXPECT_EQ(g.playerShots.shots[3].y, 488.0f);
    EXPECT_EQ(enemy.y, 104.0f);
    EXPECT_EQ(enemy.fireCooldown, 49);
    EXPECT_EQ(g.wave.spawnDelay, 59);
}

}  // namespace
}  // namespace varkelo::test
