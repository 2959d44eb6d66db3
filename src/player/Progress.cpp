#include "player/Progress.h"

#include "core/Shared.h"
#include "player/SlotMachine.h"

namespace varkelo {

namespace {

// Frames counted down after a hit that leaves the ship alive, and after the
// fatal one.
constexpr int kHitFrames = 60;
constexpr int kDeathFrames = 300;
// A living ship shakes while the hit timer is at or above this, and the world
// runs again when the timer reaches the end of the freeze.
constexpr int kHitShakeEnd = 50;
constexpr int kHitFreezeEnd = 45;
// The dying ship shakes red down to this count and stays red until the
// explosion sound.
constexpr int kDeathShakeEnd = 290;
constexpr int kDeathExplosionStart = 270;
constexpr int kDeathFadeStart = 120;
constexpr int kLevelUpLogoFrames = 60;
// 2^31: the first threshold that no longer fits in a counter.
constexpr float kThresholdLimit = 2147483648.0f;

// Shakes the ship's picture by up to `strength` pixels on each axis.
void shakeShip(Random& random, PlayerShip& ship, int framesLeft)
{
    const float strength = static_cast<float>(framesLeft) / 10.0f * ship.shakeStrength;
    ship.shake.x = static_cast<float>(nextRandom(random) % 21 - 10) / 10.0f * strength;
    ship.shake.y = static_cast<float>(nextRandom(random) % 21 - 10) / 10.0f * strength;
}

// The warning sounds when the side panel's hit-point bar turns red.
bool isHpLow(const PlayerStats& stats)
{
    return isHpBarRed(barLength(stats.hp, stats.maxHp, kSidePanelBarLength), kSidePanelBarLength);
}

void stepHitSequence(GameState& g, Platform& platform)
{
    PlayerStats& stats = g.stats;
    if (stats.hitTimer >= kHitShakeEnd) {
        shakeShip(g.random, g.ship, stats.hitTimer - kHitShakeEnd);
    } else if (stats.hitTimer == kHitFreezeEnd) {
        stats.hitFreeze = false;  // still invulnerable, now blinking
        if (anyReelSpinning(g.slotMachine)) {
            platform.resumeVoice(g.slotMachine.slotRotateVoice);
        }
    }
}

// True in the frame the screen is to start fading to black.
bool stepDeathSequence(GameState& g, Platform& platform)
{
    PlayerStats& stats = g.stats;
    if (stats.hitTimer >= kDeathShakeEnd) {
        shakeShip(g.random, g.ship, stats.hitTimer - kDeathShakeEnd);
    } else {
        if (stats.hitTimer == kDeathExplosionStart) {
            playEffect(g, platform, g.assets.killSound);
        }
        if (stats.hitTimer >= 0) {
            stats.deathFrame = (stats.hitTimer % 30) / 15;
        }
    }
    return stats.hitTimer == kDeathFadeStart;
}

}  // namespace

void resetProgress(PlayerStats& stats)
{
    stats = PlayerStats{};
}

void takeHit(GameState& g, Platform& platform, int damage)
{
    PlayerStats& stats = g.stats;
    stats.hp -= damage;
    stats.hitFreeze = true;
    stats.invulnerable = true;
    playEffect(g, platform, g.assets.hitSound);

    const bool slotSpinning = anyReelSpinning(g.slotMachine);
    if (stats.hp <= 0) {
        stats.alive = false;
        stats.hitTimer = kDeathFrames;
        platform.stopVoice(g.musicVoice);
        if (slotSpinning) {
            platform.stopVoice(g.slotMachine.slotRotateVoice);
        }
        return;
    }

    stats.hitTimer = kHitFrames;
    if (slotSpinning) {
        platform.pauseVoice(g.slotMachine.slotRotateVoice);
    }
    if (!stats.hpLowWarned && isHpLow(stats)) {
        playEffect(g, platform, g.assets.hpLowSound);
        stats.hpLowWarned = true;
    }
}

bool updateHitFreeze(GameState& g, Platform& platform)
{
    g.stats.hitTimer -= 1;
    if (g.stats.alive) {
        stepHitSequence(g, platform);
        return false;
    }
    return stepDeathSequence(g, platform);
}

void tickInvulnerability(PlayerStats& stats)
{
    stats.hitTimer -= 1;
    if (stats.hitTimer <= 0) {
        stats.invulnerable = false;
    }
}

void checkLevelUp(GameState& g, Platform& platform)
{
    PlayerStats& stats = g.stats;
    // The level whose next threshold would not fit in a counter is the last.
    const float nextThreshold = static_cast<float>(stats.expToNext) * 1.5f;
    const bool lastLevel = !(nextThreshold < kThresholdLimit);
    if (stats.exp < stats.expToNext || lastLevel) {
        if (stats.levelUpTimer > 0) {
            stats.levelUpTimer -= 1;
        }
        return;
    }
    // One level per frame; experience left over pays for the next one in the
    // following frame.
    stats.level += 1;
    stats.exp -= stats.expToNext;
    stats.hpLowWarned = false;
    stats.levelUpTimer = kLevelUpLogoFrames;
    stats.expToNext = static_cast<int>(nextThreshold);
    stats.maxHp = static_cast<int>(static_cast<float>(stats.maxHp) * 1.25f);
    stats.hp = stats.maxHp;
    playEffect(g, platform, g.assets.levelUpSound);
}

void drawLevelUpLogo(const GameState& g, Platform& platform)
{
    const int timer = g.stats.levelUpTimer;
    if (timer <= 0 || g.boss.cutscene) {
        return;
    }
    const std::uint32_t colour = (timer % 10) / 5 == 1 ? 0xff4040ff : 0xffffffff;
    const int x = static_cast<int>(g.ship.position.x) - 52;
    const int y = static_cast<int>(g.ship.position.y) - 34;
    platform.drawImage(static_cast<float>(x), static_cast<float>(y), g.assets.levelUpLogo, 1.0f,
                       1.0f, 0.0f, colour);
}

void drawDeath(const GameState& g, Platform& platform)
{
    if (g.stats.alive) {
        return;
    }
    platform.fillBox(0.0f, 0.0f, static_cast<float>(kWindowSize), static_cast<float>(kWindowSize),
                     0.0f, 0x00000077, 0);

    const PlayerShip& ship = g.ship;
    const float left = ship.position.x - ship.width / 2.0f;
    const float top = ship.position.y - ship.height / 2.0f;
    if (g.stats.hitTimer >= kDeathExplosionStart) {
        platform.drawImage(static_cast<float>(static_cast<int>(left + ship.shake.x)),
                           static_cast<float>(static_cast<int>(top + ship.shake.y)),
                           g.assets.playerShip, 1.0f, 1.0f, 0.0f, 0xff0000ff);
    } else {
        platform.drawImage(
            static_cast<float>(static_cast<int>(left)), static_cast<float>(static_cast<int>(top)),
            g.assets.explosionSmall[g.stats.deathFrame], 1.0f, 1.0f, 0.0f, 0xffffffff);
    }
}

}  // namespace varkelo
