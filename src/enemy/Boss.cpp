#include "enemy/Boss.h"

#include <cstdint>

#include "core/Shared.h"
#include "enemy/Enemies.h"
#include "enemy/Hits.h"

namespace varkelo {

namespace {

// The boss as it enters: below the window, until the entrance lifts it up.
constexpr float kBossX = 320.0f;
constexpr float kBossStartY = 1216.0f;
constexpr float kBossFightY = 240.0f;
constexpr float kBossSize = 256.0f;
constexpr float kBossHalfSize = 128.0f;
constexpr float kBossRadius = 128.0f;
constexpr int kBossHp = 15000;
constexpr int kBossContactDamage = 30;
constexpr float kBossSpeed = 8.0f;
constexpr int kBossFirstFireCooldown = 300;
constexpr int kBossFlashTimer = 15;

// Where the ship is put for both cut-scenes.
constexpr float kShipHomeX = 320.0f;
constexpr float kShipHomeY = 640.0f;

// Entrance timeline, in cut-scene frames.
constexpr int kGlideFrames = 60;
constexpr int kBossAppears = 120;
constexpr int kEntranceFlashFrames = 120;
constexpr int kEntranceEnds = 300;

// Defeat timeline.
constexpr int kDefeatFlashFrames = 120;
constexpr int kExplosionEvery = 10;
constexpr int kLastExplosionBefore = 400;
constexpr int kExplosionFrames = 60;
constexpr int kFramesPerExplosionPicture = 10;
constexpr int kDefeatFadeStarts = 300;

// Attack rhythm.
constexpr int kPhaseFrames = 300;
constexpr int kRestFrames = 180;
constexpr int kChoosingMode = 0;
constexpr int kAttacking = -1;

// The boss's shots, before the pattern's speed factor.
constexpr float kShotSpeed = 6.0f;
constexpr float kShotSize = 32.0f;
constexpr float kShotRadius = 16.0f;
constexpr int kShotDamage = 20;
constexpr int kShotPicture = 1;
constexpr int kCooldownAfterShot = 180;
constexpr int kAimedCooldown = 10;
constexpr int kNextRingCooldown = 20;
constexpr int kNextVolleyCooldown = 40;
constexpr int kStreamCooldown = 3;

constexpr std::uint32_t kFlashRed = 0xff0000ff;

// The HP bar's box inside its frame picture.
constexpr float kHpBarFrameAt = 64.0f;
constexpr float kHpBarBoxAt = 80.0f;
constexpr int kHpBarLength = 480;
constexpr float kHpBarHeight = 32.0f;

// The cut-scene flashes cover the playfield and the window's left margin.
constexpr float kFlashWidth = 640.0f;
constexpr float kFlashHeight = 960.0f;

EnemySlot& bossOf(GameState& g)
{
    return g.enemySlots[kBossSlot];
}

const EnemySlot& bossOf(const GameState& g)
{
    return g.enemySlots[kBossSlot];
}

// A Volley fires one aimed shot, or one ring of sixteen, of the boss's
// pattern; a Stream is a quick run of single aimed shots.
constexpr VolleyShot kVolley{kShotSpeed,     kShotSize,         kShotRadius,
                             kShotDamage,    kShotPicture,      kCooldownAfterShot,
                             kAimedCooldown, kNextRingCooldown, kNextVolleyCooldown};
constexpr VolleyShot kStream{kShotSpeed,      kShotSize,       kShotRadius,
                             kShotDamage,     kShotPicture,    kStreamCooldown,
                             kStreamCooldown, kStreamCooldown, kStreamCooldown};

void chooseMode(GameState& g, EnemySlot& boss)
{
    g.boss.mode = static_cast<BossMode>(nextRandom(g.random) % 2);
    if (g.boss.mode == BossMode::Volley) {
        boss.firePattern = static_cast<FirePattern>(1 + nextRandom(g.random) % 3);
    } else {
        boss.firePattern = FirePattern::Aimed;
    }
    g.boss.restTimer = kAttacking;
}

void updateEntrance(GameState& g, Platform& platform, int n)
{
    EnemySlot& boss = bossOf(g);
    if (n <= kGlideFrames) {
        // Each frame covers n / 60 of what is left of the way home.
        const float t = static_cast<float>(n) / static_cast<float>(kGlideFrames);
        g.ship.position.x = lerp(t, g.ship.position.x, kShipHomeX);
        g.ship.position.y = lerp(t, g.ship.position.y, kShipHomeY);
        platform.setVoiceVolume(g.musicVoice, scaledFraction(1.0f, kGlideFrames, kGlideFrames - n));
    }
    if (n == kGlideFrames) {
        platform.stopVoice(g.musicVoice);
    }
    if (n == kBossAppears) {
        boss.y = kBossFightY;
        playEffect(g, platform, g.assets.killSound);
    }
    if (n == kEntranceEnds) {
        g.boss.cutscene = false;
        g.boss.cutsceneTimer = 0;
    }
}

// True in the frame the defeat is to start covering the screen in white.
bool updateDefeat(GameState& g, Platform& platform, int n)
{
    EnemySlot& boss = bossOf(g);
    if (n == 1) {
        g.ship.position = {kShipHomeX, kShipHomeY};
        boss.x = kBossX;
        boss.y = kBossFightY;
    }
    boss.shake.x = shakeOffset(g.random, boss.shakeStrength);
    boss.shake.y = shakeOffset(g.random, boss.shakeStrength);

    BossExplosion* started = nullptr;
    if (n < kLastExplosionBefore && n % kExplosionEvery == 0) {
        for (BossExplosion& explosion : g.boss.explosions) {
            if (!explosion.active) {
                explosion.x = 120 + nextRandom(g.random) % 256;
                explosion.y = 64 + nextRandom(g.random) % 256;
                explosion.timer = 0;
                explosion.active = true;
                playEffect(g, platform, g.assets.killSound);
                started = &explosion;
                break;
            }
        }
    }
    // A new explosion shows its first picture with timer 0 and starts to age
    // from the next frame, so every picture is seen for ten frames.
    for (BossExplosion& explosion : g.boss.explosions) {
        if (!explosion.active || &explosion == started) {
            continue;
        }
        explosion.timer += 1;
        if (explosion.timer >= kExplosionFrames) {
            explosion.active = false;
        }
    }

    return n == kDefeatFadeStarts;
}

void drawAt(Platform& platform, float x, float y, ImageHandle image, std::uint32_t colour)
{
    platform.drawImage(x, y, image, 1.0f, 1.0f, 0.0f, colour);
}

void drawFlash(Platform& platform, int remaining, int total)
{
    platform.fillBox(0.0f, 0.0f, kFlashWidth, kFlashHeight, 0.0f,
                     fadeColour(kFadeWhite, total, remaining), 0);
}

}  // namespace

void resetBoss(BossState& boss)
{
    boss.cutscene = false;
    boss.cutsceneTimer = 0;
    boss.mode = BossMode::Volley;
    boss.phaseTimer = 0;
    boss.restTimer = 0;
}

void startBossStage(GameState& g)
{
    g.boss.cutsceneTimer = 0;
    g.wave.bossStage = true;
    g.boss.cutscene = true;
    g.boss.phaseTimer = 0;

    // Everything else of the slot (multiplier, ring counter, pop-ups, ...) is
    // left from its last ordinary enemy. The boss pays no experience, and no
    // money either.
    EnemySlot& boss = bossOf(g);
    boss.x = kBossX;
    boss.y = kBossStartY;
    boss.width = kBossSize;
    boss.height = kBossSize;
    boss.radius = kBossRadius;
    boss.kind = EnemyKind::Boss;
    boss.hp = kBossHp;
    boss.maxHp = kBossHp;
    boss.expReward = 0;
    boss.moneyReward = 0;
    boss.contactDamage = kBossContactDamage;
    boss.speed = kBossSpeed;
    boss.fireCooldown = kBossFirstFireCooldown;
    boss.flashTimer = kBossFlashTimer;
    boss.alive = true;
    boss.flashing = false;

    for (EnemySlot& slot : g.enemySlots) {
        for (EnemyShot& shot : slot.shots) {
            shot.active = false;
        }
    }
    if (g.hooks) {
        g.hooks->afterBossStageStart(g);
    }
}

void updateBoss(GameState& g, Platform& platform)
{
    BossState& state = g.boss;
    EnemySlot& boss = bossOf(g);
    if (state.restTimer > 0) {
        // Resting: neither the phase nor the fire cooldown runs.
        state.restTimer -= 1;
        return;
    }
    if (state.restTimer == kChoosingMode) {
        chooseMode(g, boss);
    }

    if (boss.fireCooldown > 0) {
        boss.fireCooldown -= 1;
    } else {
        // In Stream mode the pattern is always Aimed: one shot per firing.
        const bool fired = fireVolley(g, boss, state.mode == BossMode::Volley ? kVolley : kStream);
        if (fired) {
            playEffect(g, platform, g.assets.enemyShotSound, 0.5f);
        }
    }

    if (state.phaseTimer + 1 < kPhaseFrames) {
        state.phaseTimer += 1;
    } else {
        state.phaseTimer = 0;
        state.restTimer = kRestFrames;
    }
}

bool updateBossCutscene(GameState& g, Platform& platform)
{
    if (!g.boss.cutscene) {
        return false;
    }
    g.boss.cutsceneTimer += 1;
    const int n = g.boss.cutsceneTimer;
    if (bossOf(g).alive) {
        updateEntrance(g, platform, n);
        return false;
    }
    return updateDefeat(g, platform, n);
}

void startBossDefeat(GameState& g, Platform& platform)
{
    // The counter is back at 0 since the entrance ended. The boss's flash
    // stays on: it is drawn white and shaking to the end.
    g.boss.cutscene = true;
    for (EnemySlot& slot : g.enemySlots) {
        slot.alive = false;
        for (EnemyShot& shot : slot.shots) {
            shot.active = false;
        }
    }
    for (PlayerShot& shot : g.playerShots.shots) {
        shot.active = false;
    }
    platform.stopVoice(g.musicVoice);
    platform.stopVoice(g.slotMachine.slotRotateVoice);
}

void drawBossSprite(const GameState& g, Platform& platform)
{
    if (!g.wave.bossStage) {
        return;
    }
    const EnemySlot& boss = bossOf(g);
    float left = boss.x - kBossHalfSize;
    float top = boss.y - kBossHalfSize;
    if (boss.flashing) {
        // Red while a hit flashes; white through the defeat.
        left += boss.shake.x;
        top += boss.shake.y;
        drawAt(platform, left, top, g.assets.bossSprite, boss.alive ? kFlashRed : kWhite);
    } else if (boss.alive) {
        drawAt(platform, left, top, g.assets.bossSprite, kWhite);
    }
}

void drawBossShots(const GameState& g, Platform& platform)
{
    if (!g.wave.bossStage || g.boss.cutscene) {
        return;
    }
    drawEnemyShots(bossOf(g), g.assets, platform);
}

void drawBossHpBar(const GameState& g, Platform& platform)
{
    if (!g.wave.bossStage || g.boss.cutscene) {
        return;
    }
    const EnemySlot& boss = bossOf(g);
    drawAt(platform, kHpBarFrameAt, kHpBarFrameAt, g.assets.bossHpBar, kWhite);
    const int length = barLength(boss.hp, boss.maxHp, kHpBarLength);
    if (length <= 0) {
        return;
    }
    platform.fillBox(kHpBarBoxAt, kHpBarBoxAt, static_cast<float>(length), kHpBarHeight, 0.0f,
                     hpBarColour(length, kHpBarLength), 0);
}

void drawBossCutsceneOverlays(const GameState& g, Platform& platform)
{
    if (!g.boss.cutscene) {
        return;
    }
    const int n = g.boss.cutsceneTimer;
    if (bossOf(g).alive) {
        // The bang: white at once, fading over two seconds.
        if (n >= kBossAppears && n < kBossAppears + kEntranceFlashFrames) {
            drawFlash(platform, n - kBossAppears, kEntranceFlashFrames);
        }
        return;
    }
    if (n >= 1 && n < kDefeatFlashFrames) {
        drawFlash(platform, n, kDefeatFlashFrames);
    }
    for (const BossExplosion& explosion : g.boss.explosions) {
        if (explosion.active) {
            drawAt(platform, static_cast<float>(explosion.x), static_cast<float>(explosion.y),
                   g.assets.explosionBig[explosion.timer / kFramesPerExplosionPicture], kWhite);
        }
    }
}

}  // namespace varkelo
