/*
 * Builds one fixed GameState in the middle of a fight for the checksum tests to share. Starting
 * from a freshly made state, it writes literal values group by group, then fills a few enemy slots
 * and their shots from a small table, and hands ownership to the caller. No game code runs and no
 * random number is drawn, so each call gives the same state. One test compares this state's
 * checksum with a constant and another lays its edge values on top, so changing a hashed value
 * here changes the checksums they expect.
 */
#pragma once

#include <memory>

#include "core/GameState.h"

namespace varkelo::test {

// A state as play leaves it somewhere in the boss stage: the ship moved and
// shaking, shots out on both sides, enemies alive and dying, the slot machine
// spinning, the boss volleying, keys held. Built by hand so that it stays the
// same whatever the game's rules become.
inline std::unique_ptr<GameState> midGameState()
{
    auto g = std::make_unique<GameState>();
    g->frameCount = 4711;
    g->scene = SceneId::Game;
    g->nextScene = SceneId::Game;
    g->blinkCounter = 37;
    g->fade = {true, false, 44, true, 12, 0xffffff};
    g->musicVoice = 3;
    g->effectVoice = 5;
    // Key 57 is set in both arrays, 17 and the last key only in current, and 30 only in previous,
    // so the two arrays differ in both directions.
    g->keys.current[kKeyCount - 1] = 1;
    g->keys.current[17] = 1;
    g->keys.current[57] = 1;
    g->keys.previous[57] = 1;
    g->keys.previous[30] = 1;

    g->hud.moneyDisplay = {96, 40, 0, 4, {1, 2, 3, 4}};
    g->hud.scoreDisplay = {700, 80, 12, 2, {1, 2}};
    g->titleBackdrop.layerX[2][1] = -300;
    g->backdrop.layerY[3][0] = 480;
    g->backdrop.layerY[3][1] = -480;

    PlayerShip& ship = g->ship;
    ship.position = {201.5f, 433.25f};
    ship.teleportOrigin = {137.0f, 433.25f};
    ship.velocity = {-3.5f, 0.5f};
    ship.inputX = -1;
    ship.inputY = 1;
    ship.teleportCooldown = 19;
    ship.afterimageVisible = true;
    ship.afterimageColour = 0x3fffff00;
    ship.shake = {2.0f, -1.0f};

    // A shot's values follow from its index: shot 40 gets x 230, y 280, kind 1 and damage 2.
    for (int i : {0, 1, 40, 127}) {
        PlayerShot& shot = g->playerShots.shots[i];
        shot.active = true;
        shot.x = 190.0f + i;
        shot.y = 400.0f - 3.0f * i;
        shot.kind = i % 3;
        shot.damage = 1 + i % 3;
    }
    g->playerShots.fireCooldown = 3;
    g->playerShots.selectedKind = 2;

    SlotMachine& slot = g->slotMachine;
    slot.idle = false;
    slot.spinCredits = 6;
    slot.firstStopTimer = 14;
    slot.nextStopTimer = 9;
    slot.slotRotateVoice = 7;
    slot.reels[0] = {608.0f, {128.0f, -832.0f}, 32.0f, 4, false};
    slot.reels[1] = {672.0f, {352.0f, -608.0f}, 32.0f, 2, true};
    slot.reels[2] = {736.0f, {96.0f, -864.0f}, 32.0f, 0, true};

    PlayerStats& stats = g->stats;
    stats.hp = 13;
    stats.maxHp = 36;
    stats.exp = 1234;
    stats.expToNext = 4000;
    stats.level = 5;
    stats.money = 18250;
    stats.invulnerable = true;
    stats.hitTimer = 22;
    stats.levelUpTimer = 8;
    stats.kills = 211;
    stats.damageDealt = 4096;

    WaveState& wave = g->wave;
    wave.waveNumber = 16;
    wave.waveIndex = 16;
    wave.entryIndex = 5;
    wave.spawnDelay = 31;
    wave.aliveCount = 4;
    wave.bossStage = true;
    wave.randomSpawnTimer = 77;

    // Three enemies alive, one dying, the boss in its slot; shots out from
    // each of them and from a slot that is empty already.
    const struct {
        int slot;
        EnemyKind kind;
        FirePattern pattern;
        bool alive;
        int shots;
    } enemies[] = {
        {1, EnemyKind::Normal, FirePattern::Straight, true, 3},
        {2, EnemyKind::Big, FirePattern::Ring, true, 12},
        {kBossSlot, EnemyKind::Boss, FirePattern::SpinningRing, true, 40},
        {9, EnemyKind::Small, FirePattern::Aimed, false, 2},
        {63, EnemyKind::Normal, FirePattern::Straight, false, 1},
    };
    // Many values are derived from the slot number, which keeps the enemies apart. Slot 9 gets x
    // 280, y 195, maxHp 39 and multiplier 2; being dead, it also gets hp 0, flashTimer 6 and
    // explosionFrame 3.
    for (const auto& e : enemies) {
        EnemySlot& enemy = g->enemySlots[e.slot];
        enemy.kind = e.kind;
        enemy.firePattern = e.pattern;
        enemy.alive = e.alive;
        enemy.flashing = !e.alive && e.slot == 9;
        enemy.x = 100.0f + 20.0f * e.slot;
        enemy.y = 150.0f + 5.0f * e.slot;
        enemy.hp = e.alive ? 2 + e.slot : 0;
        enemy.maxHp = 30 + e.slot;
        enemy.expReward = 10 * e.slot;
        enemy.moneyReward = 30 * e.slot;
        enemy.multiplier = 1 + e.slot % 4;
        enemy.contactDamage = 2;
        enemy.fireCooldown = 5 + e.slot;
        enemy.flashTimer = e.alive ? 15 : 6;
        enemy.explosionFrame = e.alive ? 0 : 3;
        enemy.holdsLine = e.slot == 2;
        enemy.ringIndex = e.slot % 3;
        enemy.ringShotCount = 8 * (e.slot % 3);
        enemy.shake = {1.0f, -2.0f};
        enemy.expPopup.value = 10 * e.slot;
        enemy.moneyPopup.digitCount = 2;
        for (int i = 0; i < e.shots; ++i) {
            // Steps of 7 spread the shots over the array from the enemy's own slot number on: slot
            // 9 fills 9 and 16. The boss's 40 shots reach 39 * 7 + 4 = 277 before the modulo,
            // which keeps the index in range.
            EnemyShot& shot = enemy.shots[(i * 7 + e.slot) % kEnemyShotCount];
            shot.active = true;
            shot.wasActive = true;
            shot.x = enemy.x + i;
            shot.y = enemy.y + 2.0f * i;
            // The angles fan out from -90 in steps of 9 degrees, so shot 10 points at 0. The
            // radians come from the same number, which keeps the two fields in agreement.
            shot.angleDegrees = -90.0f + 9.0f * i;
            shot.angleRadians = shot.angleDegrees * 0.0174532924f;
            shot.colour = 0xff8040ffu;
            shot.firePattern = static_cast<std::int8_t>(e.pattern);
            shot.pictureIndex = static_cast<std::int8_t>(i % 3);
        }
    }

    BossState& boss = g->boss;
    boss.mode = BossMode::Stream;
    boss.phaseTimer = 120;
    boss.restTimer = 30;
    boss.explosions[0] = {300, 200, 4, true};
    boss.explosions[15] = {320, 240, 9, true};
    g->pi = 3.14159274f;
    return g;
}

}  // namespace varkelo::test
