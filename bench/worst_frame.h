#pragma once

#include "core/GameState.h"

namespace varkelo::bench {

// Puts the game scene into the busiest frame its pools allow: all 64 enemies
// alive and holding their line, every one of their 8,192 shots in flight
// (each slot with its own fire pattern, so a quarter of them turn every
// frame), all 128 player shots climbing, and the slot machine spinning. No
// shot touches the ship or an enemy, so every hit check runs to the end.
// Called again before each measured frame, it puts everything back where it
// was, so the pools stay full; the spinning shots are turned on by the frame
// number, as they would have turned by then.
inline void fillPools(GameState& g, int frame = 0)
{
    g.scene = SceneId::Game;
    g.stats.hitFreeze = false;
    g.stats.invulnerable = false;
    g.stats.money = 1000000;
    g.ship.position = {320.0f, 880.0f};
    g.ship.velocity = {};
    g.wave.bannerVisible = true;
    g.wave.spawnDelay = 100;
    g.wave.aliveCount = kEnemySlotCount;
    for (int i = 0; i < kEnemySlotCount; ++i) {
        EnemySlot& slot = g.enemySlots[i];
        slot.alive = true;
        slot.flashing = false;
        slot.kind = static_cast<EnemyKind>(i % 3);
        slot.holdsLine = true;
        slot.x = 80.0f + static_cast<float>(i % 16) * 30.0f;
        slot.y = 100.0f + static_cast<float>(i / 16) * 30.0f;
        slot.hp = 1000;
        slot.maxHp = 1000;
        slot.fireCooldown = 1000;
        slot.firePattern = static_cast<FirePattern>(i % 4);
        for (int k = 0; k < kEnemyShotCount; ++k) {
            EnemyShot& shot = slot.shots[k];
            shot.active = true;
            shot.x = 40.0f + static_cast<float>((i * 37 + k * 5) % 560);
            shot.y = 300.0f + static_cast<float>((i * 13 + k * 3) % 480);
            shot.speed = 4.0f;
            shot.radius = 8.0f;
            shot.width = 16.0f;
            shot.height = 16.0f;
            shot.pictureIndex = i % 3;
            shot.firePattern = static_cast<int>(slot.firePattern);
            shot.angleDegrees = -90.0f + static_cast<float>(k % 16) * 22.5f;
            if (slot.firePattern == FirePattern::SpinningRing) {
                shot.angleDegrees += 0.5f * static_cast<float>(frame % 720);
            }
            shot.angleRadians = shot.angleDegrees * g.pi / 180.0f;
            shot.colour = 0x80ffffffu;
        }
    }
    for (int k = 0; k < kPlayerShotCount; ++k) {
        PlayerShot& shot = g.playerShots.shots[k];
        shot.active = true;
        shot.x = 70.0f + static_cast<float>(k * 4);
        shot.y = 400.0f + static_cast<float>(k * 3);
        shot.kind = k % 3;
    }
    g.slotMachine.idle = false;
    g.slotMachine.spinCredits = kMaxSpinCredits;
    g.slotMachine.firstStopTimer = 1000;
    g.slotMachine.nextStopTimer = 1000;
    for (SlotReel& reel : g.slotMachine.reels) {
        reel.spinning = true;
        reel.spinSpeed = 32.0f;
    }
}

inline int activeEnemyShots(const GameState& g)
{
    int count = 0;
    for (const EnemySlot& slot : g.enemySlots) {
        for (const EnemyShot& shot : slot.shots) {
            count += shot.active ? 1 : 0;
        }
    }
    return count;
}

}  // namespace varkelo::bench
