#include "enemy/Hits.h"

#include <limits>

#include "core/Shared.h"
#include "core/Text.h"
#include "enemy/Boss.h"
#include "player/Progress.h"
#include "player/SlotMachine.h"

namespace varkelo {

namespace {

constexpr int kHitFlashFrames = 15;
constexpr int kDeathAnimationFrames = 60;
// The ship cannot be hit while its teleport count is at or above this.
constexpr int kTeleportImmunity = 10;
// A flashing enemy shakes until its flash has this many frames left.
constexpr int kShakeEnd = 5;

float squared(float value)
{
    return value * value;
}

bool touchesShip(const PlayerShip& ship, float x, float y, float radius)
{
    return circlesOverlap(ship.position.x, ship.position.y, ship.radius, x, y, radius);
}

void payForKill(GameState& g, Platform& platform, EnemySlot& slot)
{
    PlayerStats& stats = g.stats;
    addSaturating(stats.money, slot.moneyReward);
    slot.alive = false;
    slot.flashTimer = kDeathAnimationFrames;
    addSaturating(stats.exp, slot.expReward);
    splitDigits(slot.expPopup, slot.expReward);
    splitDigits(slot.moneyPopup, slot.moneyReward);
    g.wave.aliveCount -= 1;
    playEffect(g, platform, g.assets.killSound);
    addSaturating(stats.kills, 1);
    addSpinCredit(g.slotMachine);
}

void shakeEnemy(Random& random, EnemySlot& slot, int framesLeft)
{
    const float strength = static_cast<float>(framesLeft - kShakeEnd) * slot.shakeStrength / 10.0f;
    slot.shake.x = shakeOffset(random, strength);
    slot.shake.y = shakeOffset(random, strength);
}

}  // namespace

float shakeOffset(Random& random, float strength)
{
    return static_cast<float>(nextRandom(random) % 11 - 10) / 10.0f * strength;
}

bool circlesOverlap(float x1, float y1, float r1, float x2, float y2, float r2)
{
    return squared(r1 + r2) >= squared(x1 - x2) + squared(y1 - y2);
}

void resolveShipHits(GameState& g, Platform& platform)
{
    if (g.stats.invulnerable) {
        tickInvulnerability(g.stats);
        return;
    }
    if (g.boss.cutscene || g.ship.teleportCooldown >= kTeleportImmunity) {
        return;
    }
    for (EnemySlot& slot : g.enemySlots) {
        // A body hurts while it flashes from a hit, not once it is dying.
        if (slot.alive && touchesShip(g.ship, slot.x, slot.y, slot.radius)) {
            takeHit(g, platform, slot.contactDamage);
            return;
        }
        // Shots fly on after their enemy is gone and still hurt.
        for (EnemyShot& shot : slot.shots) {
            if (shot.active && touchesShip(g.ship, shot.x, shot.y, shot.radius)) {
                shot.active = false;
                takeHit(g, platform, shot.damage);
                return;
            }
        }
    }
}

void resolveShotHits(GameState& g, Platform& platform)
{
    // Where the enemies that can be hit stand, side by side, so that a shot is
    // held against all of them in one quick sweep first. Nothing in here moves
    // an enemy or grows it; a target that is hit begins to flash and drops out
    // in the walk below, which still goes by the slots themselves. The other
    // places are NaN, which touches nothing.
    constexpr float kNoTarget = std::numeric_limits<float>::quiet_NaN();
    float targetX[kEnemySlotCount];
    float targetY[kEnemySlotCount];
    float targetRadius[kEnemySlotCount];
    bool anyTarget = false;
    for (int i = 0; i < kEnemySlotCount; ++i) {
        const EnemySlot& slot = g.enemySlots[i];
        const bool target = slot.alive && !slot.flashing;
        targetX[i] = target ? slot.x : kNoTarget;
        targetY[i] = target ? slot.y : kNoTarget;
        targetRadius[i] = target ? slot.radius : kNoTarget;
        anyTarget = anyTarget || target;
    }
    if (!anyTarget) {
        return;
    }

    for (PlayerShot& shot : g.playerShots.shots) {
        if (!shot.active) {
            continue;
        }
        // Counted as a number so the compiler can test four targets at once.
        int touches = 0;
        for (int i = 0; i < kEnemySlotCount; ++i) {
            touches |=
                circlesOverlap(targetX[i], targetY[i], targetRadius[i], shot.x, shot.y, shot.radius)
                    ? 1
                    : 0;
        }
        if (touches == 0) {
            continue;
        }
        // A shot that hits is spent, but it still hits every other enemy it
        // overlaps in this frame.
        for (EnemySlot& slot : g.enemySlots) {
            if (!slot.alive || slot.flashing) {
                continue;
            }
            if (!circlesOverlap(slot.x, slot.y, slot.radius, shot.x, shot.y, shot.radius)) {
                continue;
            }
            addSaturating(g.stats.damageDealt, shot.damage);
            slot.flashing = true;
            slot.hp -= shot.damage;
            shot.active = false;
            if (slot.hp > 0) {
                slot.flashTimer = kHitFlashFrames;
                playEffect(g, platform, g.assets.hitSound);
            } else {
                payForKill(g, platform, slot);
            }
        }
    }
}

bool updateEnemyFlashes(GameState& g, Platform& platform)
{
    for (int i = 0; i < kEnemySlotCount; ++i) {
        EnemySlot& slot = g.enemySlots[i];
        if (!slot.flashing) {
            continue;
        }
        slot.flashTimer -= 1;
        const int t = slot.flashTimer;
        if (!slot.alive) {
            if (g.wave.bossStage && i == kBossSlot) {
                // A ship destroyed earlier in this frame came first: there is
                // no defeat, and the boss stays as the killing shot left it.
                if (!g.stats.alive) {
                    continue;
                }
                // The boss stays flashing through its defeat.
                startBossDefeat(g, platform);
                return true;
            }
            slot.explosionFrame = (t % 6) / 3;
        } else if (t >= kShakeEnd) {
            shakeEnemy(g.random, slot, t);
        }
        if (t == 0) {
            slot.flashing = false;
        }
    }
    return false;
}

}  // namespace varkelo
