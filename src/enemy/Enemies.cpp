#include "enemy/Enemies.h"

#include <cstdint>

#include "core/Shared.h"
#include "maths/AngleMath.h"

namespace varkelo {

namespace {

constexpr float kHoldLine = 112.0f;
constexpr float kBossStageHoldLine = 320.0f;
constexpr float kLeaveBelow = 960.0f;
constexpr float kShotRight = 640.0f;
constexpr float kShotBottom = 960.0f;

constexpr int kRingShots = 16;
constexpr float kRingStepDegrees = 22.5f;
constexpr float kStraightDown = -90.0f;
constexpr float kSpinDegreesPerFrame = 0.5f;
constexpr int kNextRingCooldown = 60;
constexpr int kNextVolleyCooldown = 180;

constexpr std::uint32_t kFlashRed = 0xff0000ff;
constexpr int kHpBarLength = 32;

// What a freshly spawned enemy of each kind is like, before its multiplier.
// Rewards are (random draw % span + base) x 10.
struct KindStats {
    float size;
    float radius;
    int hp;
    int contactDamage;
    int moneySpan;
    int moneyBase;
    int expSpan;
    int expBase;
    float speed;
    int firstFireCooldown;
};

constexpr KindStats kNormalStats{32.0f, 16.0f, 3, 2, 5, 1, 3, 1, 4.0f, 10};
constexpr KindStats kBigStats{64.0f, 32.0f, 5, 3, 5, 3, 3, 2, 2.0f, 20};
constexpr KindStats kSmallStats{16.0f, 8.0f, 2, 1, 6, 5, 3, 3, 6.0f, 5};

// The shot each kind fires, before the pattern's speed factor and the
// enemy's multiplier.
struct KindShot {
    float speed;
    float size;
    float radius;
    int damage;
    int pictureIndex;
    int cooldownAfterShot;
};

constexpr KindShot kNormalShot{8.0f, 16.0f, 8.0f, 2, 0, 120};
constexpr KindShot kBigShot{4.0f, 32.0f, 16.0f, 3, 1, 180};
constexpr KindShot kSmallShot{8.0f, 8.0f, 4.0f, 1, 2, 120};

const KindStats& statsOf(EnemyKind kind)
{
    switch (kind) {
        case EnemyKind::Big:
            return kBigStats;
        case EnemyKind::Small:
            return kSmallStats;
        default:
            return kNormalStats;
    }
}

const KindShot& shotOf(EnemyKind kind)
{
    switch (kind) {
        case EnemyKind::Big:
            return kBigShot;
        case EnemyKind::Small:
            return kSmallShot;
        default:
            return kNormalShot;
    }
}

std::uint32_t colourOf(FirePattern pattern)
{
    switch (pattern) {
        case FirePattern::Aimed:
            return 0xff80ffff;
        case FirePattern::Ring:
            return 0x80ff80ff;
        case FirePattern::SpinningRing:
            return 0x80ffffff;
        default:
            return 0xff8080ff;
    }
}

bool isRing(FirePattern pattern)
{
    return pattern == FirePattern::Ring || pattern == FirePattern::SpinningRing;
}

// The slot that the boss takes over for the boss stage is left to the boss.
bool isBossSlot(const GameState& g, int index)
{
    return g.wave.bossStage && index == kBossSlot;
}

void moveEnemy(GameState& g, EnemySlot& slot)
{
    if (slot.holdsLine) {
        const float line = g.wave.bossStage ? kBossStageHoldLine : kHoldLine;
        if (slot.y < line) {
            slot.y += slot.speed;
            if (slot.y > line) {
                slot.y = line;
            }
        }
        return;
    }
    slot.y += slot.speed;
    if (slot.y > kLeaveBelow) {
        // Gone at the bottom: no death animation, no reward, no kill.
        slot.alive = false;
        g.wave.aliveCount -= 1;
    }
}

}  // namespace

bool fireVolley(const GameState& g, EnemySlot& slot, const VolleyShot& rules)
{
    const FirePattern pattern = slot.firePattern;
    slot.ringShotCount = 0;
    for (EnemyShot& shot : slot.shots) {
        if (shot.active) {
            continue;
        }
        shot.active = true;
        shot.x = slot.x;
        shot.y = slot.y;
        shot.speed = rules.speed;
        shot.width = rules.size;
        shot.height = rules.size;
        shot.radius = rules.radius;
        shot.damage = rules.damage;
        shot.pictureIndex = static_cast<std::int8_t>(rules.pictureIndex);
        shot.angleDegrees = kStraightDown;
        slot.fireCooldown = rules.cooldownPerShot;
        shot.colour = colourOf(pattern);

        if (pattern == FirePattern::Aimed) {
            shot.angleRadians = angleAtan2(slot.y - g.ship.position.y, g.ship.position.x - slot.x);
        }
        if (pattern == FirePattern::Ring) {
            shot.speed = shot.speed / 3.0f;
        } else if (pattern == FirePattern::Aimed || pattern == FirePattern::SpinningRing) {
            shot.speed = shot.speed * 1.5f;
        }
        shot.firePattern = static_cast<std::int8_t>(pattern);

        if (!isRing(pattern)) {
            slot.fireCooldown = rules.cooldownAfterSingle;
            return true;
        }
        shot.angleDegrees =
            kStraightDown + static_cast<float>(slot.ringShotCount) * kRingStepDegrees;
        slot.ringShotCount += 1;
        if (slot.ringShotCount >= kRingShots) {
            if (slot.ringIndex < slot.extraRings) {
                slot.ringIndex += 1;
                slot.fireCooldown = rules.cooldownNextRing;
            } else {
                slot.ringIndex = 0;
                slot.fireCooldown = rules.cooldownNextVolley;
            }
            return true;
        }
    }
    return false;
}

namespace {

// An enemy's firing: its kind's shot, scaled by its multiplier.
VolleyShot enemyVolley(const EnemySlot& slot)
{
    const KindShot& kindShot = shotOf(slot.kind);
    return {kindShot.speed,
            kindShot.size,
            kindShot.radius,
            kindShot.damage * slot.multiplier,
            kindShot.pictureIndex,
            kindShot.cooldownAfterShot,
            kindShot.cooldownAfterShot,
            kNextRingCooldown,
            kNextVolleyCooldown};
}

// Cosine and sine of every angle on the half-degree grid that the ring
// patterns fly on (fired at multiples of 22.5 degrees, turned 0.5 degrees a
// frame), worked out once with exactly the operations a shot would use.
class HalfDegreeTurns {
public:
    explicit HalfDegreeTurns(float pi)
    {
        const float degreesToRadians = pi / 180.0f;
        for (int i = 0; i < kCount; ++i) {
            const float degrees = static_cast<float>(kFirst + i) * 0.5f;
            Entry& entry = entries_[i];
            entry.radians = degreesToRadians * degrees;
            entry.cos = angleCos(entry.radians);
            entry.sin = angleSin(entry.radians);
        }
    }

    // The table's answer is used only for the very same radians, so it is
    // always what angleCos and angleSin give.
    bool find(float degrees, float radians, float& c, float& s) const
    {
        const float halfSteps = degrees * 2.0f;
        if (!(halfSteps >= static_cast<float>(kFirst) && halfSteps < static_cast<float>(kEnd))) {
            return false;
        }
        const int step = static_cast<int>(halfSteps);
        if (static_cast<float>(step) != halfSteps) {
            return false;
        }
        const Entry& entry = entries_[step - kFirst];
        if (bitsOf(entry.radians) != bitsOf(radians)) {
            return false;
        }
        c = entry.cos;
        s = entry.sin;
        return true;
    }

private:
    static constexpr int kFirst = -360;  // -180 degrees, in half degrees
    static constexpr int kEnd = 1441;    // past 720 degrees
    static constexpr int kCount = kEnd - kFirst;
    struct Entry {
        float radians;
        float cos;
        float sin;
    };
    Entry entries_[kCount];
};

// Built for the game's pi; a state with any other pi simply finds nothing.
const HalfDegreeTurns& halfDegreeTurns()
{
    static const HalfDegreeTurns turns(kPi);
    return turns;
}

// The cosine and sine of an angle off the table's grid, worked out afresh.
[[gnu::noinline]] void workOutTurn(float radians, ShotTurn& turn)
{
    turn.cos = angleCos(radians);
    turn.sin = angleSin(radians);
}

// Finds the shot's cosine and sine for an angle it has not kept them for: a
// ring shot turning on the half-degree grid finds them in the table every
// frame, so the look-up stays in the step's loop.
inline void newTurn(const EnemyShot& shot, ShotTurn& turn)
{
    const float radians = shot.angleRadians;
    if (!halfDegreeTurns().find(shot.angleDegrees, radians, turn.cos, turn.sin)) {
        workOutTurn(radians, turn);
    }
    turn.radians = radians;
}

// All of the shot's trigonometry is single precision (the float overloads);
// the cosine and sine are kept while the angle stays the same.
inline void moveShot(float degreesToRadians, EnemyShot& shot, ShotTurn& turn)
{
    float radians = shot.angleRadians;
    switch (static_cast<FirePattern>(shot.firePattern)) {
        case FirePattern::SpinningRing: {
            const float degrees = shot.angleDegrees + kSpinDegreesPerFrame;
            shot.angleDegrees = degrees;
            radians = degreesToRadians * degrees;
            break;
        }
        case FirePattern::Aimed:
            // Keeps the direction it was given when it was fired.
            break;
        default:
            radians = degreesToRadians * shot.angleDegrees;
            break;
    }
    shot.angleRadians = radians;
    // The same bits (a NaN too: its turn was worked out from those bits).
    if (bitsOf(turn.radians) != bitsOf(radians)) {
        newTurn(shot, turn);
    }
    // Each coordinate is stored and tested on its own: worked out as a pair,
    // the compiler does the sums twice over.
    const float speed = shot.speed;
    const float x = shot.x + turn.cos * speed;
    shot.x = x;
    if (x > kShotRight || x < 0.0f) {
        shot.active = false;
    }
    const float y = shot.y - turn.sin * speed;
    shot.y = y;
    if (y > kShotBottom || y < 0.0f) {
        shot.active = false;
    }
}

float truncated(float value)
{
    return static_cast<float>(static_cast<int>(value));
}

void drawImageAt(Platform& platform, float x, float y, ImageHandle image, std::uint32_t colour)
{
    platform.drawImage(x, y, image, 1.0f, 1.0f, 0.0f, colour);
}

void drawLiveEnemy(const EnemySlot& slot, const AssetCatalogue& assets, Platform& platform)
{
    float left = slot.x - slot.width / 2.0f;
    float top = slot.y - slot.height / 2.0f;
    std::uint32_t colour = kWhite;
    if (slot.flashing) {
        left += slot.shake.x;
        top += slot.shake.y;
        colour = kFlashRed;
    }
    drawImageAt(platform, left, top, assets.enemySprite[static_cast<int>(slot.kind)], colour);

    const float x = truncated(slot.x);
    const float y = truncated(slot.y);
    drawImageAt(platform, x - 18.0f, y - 28.0f, assets.enemyHpBar, kWhite);
    const int length = barLength(slot.hp, slot.maxHp, kHpBarLength);
    platform.fillBox(x - 16.0f, y - 26.0f, static_cast<float>(length), 4.0f, 0.0f,
                     hpBarColour(length, kHpBarLength), 0);
}

void drawPopupDigits(const RewardPopup& popup, float x, float y, const AssetCatalogue& assets,
                     Platform& platform)
{
    for (int k = 0; k < popup.digitCount; ++k) {
        drawImageAt(platform, x + static_cast<float>(popup.digitX + 11 * k),
                    y + static_cast<float>(popup.digitY), assets.rewardDigit[popup.digits[k]],
                    kWhite);
    }
}

void drawDeathAnimation(const EnemySlot& slot, const AssetCatalogue& assets, Platform& platform)
{
    drawImageAt(platform, slot.x - 16.0f, slot.y - 16.0f,
                assets.explosionSmall[slot.explosionFrame], kWhite);
    const float x = truncated(slot.x);
    const float y = truncated(slot.y);
    drawImageAt(platform, x - 42.0f, y - 34.0f, assets.expPlusLogo, kWhite);
    drawImageAt(platform, x - 64.0f, y - 50.0f, assets.moneyPlusLogo, kWhite);
    drawPopupDigits(slot.expPopup, x, y, assets, platform);
    drawPopupDigits(slot.moneyPopup, x, y, assets, platform);
}

}  // namespace

void initialiseEnemySlots(GameState& g)
{
    for (EnemySlot& slot : g.enemySlots) {
        slot = EnemySlot{};
        for (EnemyShot& shot : slot.shots) {
            shot.angleRadians = -g.pi / 2.0f;
        }
    }
}

void resetEnemySlots(GameState& g)
{
    for (EnemySlot& slot : g.enemySlots) {
        // Size, radius, rewards, multiplier, contact damage, movement, pattern
        // and the volley counters are kept: a spawn sets them before use.
        slot.x = 0.0f;
        slot.y = 0.0f;
        slot.speed = 4.0f;
        slot.shake = {0.0f, 0.0f};
        slot.hp = 3;
        slot.maxHp = 3;
        slot.alive = false;
        slot.flashing = false;
        slot.fireCooldown = 10;
        slot.flashTimer = 15;
        slot.explosionFrame = 0;
        slot.kind = EnemyKind::Normal;
        for (EnemyShot& shot : slot.shots) {
            // Angles, the last frame's flag, picture and colour are kept.
            shot.x = 0.0f;
            shot.y = 0.0f;
            shot.speed = 8.0f;
            shot.width = 16.0f;
            shot.height = 16.0f;
            shot.radius = 8.0f;
            shot.active = false;
            shot.damage = 1;
            shot.firePattern = 0;
        }
    }
}

void setKindStats(Random& random, EnemySlot& slot, EnemyKind kind)
{
    const KindStats& stats = statsOf(kind);
    slot.width = stats.size;
    slot.height = stats.size;
    slot.radius = stats.radius;
    slot.hp = stats.hp;
    slot.maxHp = stats.hp;
    slot.contactDamage = stats.contactDamage;
    // Two draws, money first.
    slot.moneyReward = (nextRandom(random) % stats.moneySpan + stats.moneyBase) * 10;
    slot.expReward = (nextRandom(random) % stats.expSpan + stats.expBase) * 10;
    slot.speed = stats.speed;
    slot.fireCooldown = stats.firstFireCooldown;
}

void applyMultiplier(EnemySlot& slot, int multiplier)
{
    slot.multiplier = multiplier;
    slot.hp *= multiplier;
    slot.maxHp *= multiplier;
    slot.contactDamage *= multiplier;
    slot.moneyReward *= multiplier;
    slot.expReward *= multiplier;
}

void updateEnemies(GameState& g)
{
    for (int i = 0; i < kEnemySlotCount; ++i) {
        EnemySlot& slot = g.enemySlots[i];
        if (!slot.alive || slot.kind == EnemyKind::Boss || isBossSlot(g, i)) {
            continue;
        }
        moveEnemy(g, slot);
    }
}

void fireEnemyShots(GameState& g, Platform& platform)
{
    const float degreesToRadians = g.pi / 180.0f;
    for (int i = 0; i < kEnemySlotCount; ++i) {
        EnemySlot& slot = g.enemySlots[i];
        const bool fires = slot.alive && !isBossSlot(g, i) && slot.fireCooldown <= 0;
        if (!fires) {
            if (slot.alive && !isBossSlot(g, i)) {
                slot.fireCooldown -= 1;
            }
            // One pass: remember which shots were flying and move them on.
            for (int k = 0; k < kEnemyShotCount; ++k) {
                EnemyShot& shot = slot.shots[k];
                shot.wasActive = shot.active;
                if (shot.active) {
                    moveShot(degreesToRadians, shot, slot.shotTurns[k]);
                }
            }
            continue;
        }

        for (EnemyShot& shot : slot.shots) {
            shot.wasActive = shot.active;
        }
        if (fireVolley(g, slot, enemyVolley(slot))) {
            playEffect(g, platform, g.assets.enemyShotSound, 0.5f);
        }
        // Shots outlive their enemy.
        for (int k = 0; k < kEnemyShotCount; ++k) {
            EnemyShot& shot = slot.shots[k];
            if (shot.active) {
                moveShot(degreesToRadians, shot, slot.shotTurns[k]);
            }
        }
    }
}

void drawEnemyShots(const EnemySlot& slot, const AssetCatalogue& assets, Platform& platform)
{
    for (const EnemyShot& shot : slot.shots) {
        if (shot.active || shot.wasActive) {
            drawImageAt(platform, shot.x - shot.width / 2.0f, shot.y - shot.height / 2.0f,
                        assets.enemyBullet[shot.pictureIndex], shot.colour);
        }
    }
}

void drawEnemyLayer(const GameState& g, Platform& platform)
{
    for (int i = 0; i < kEnemySlotCount; ++i) {
        if (isBossSlot(g, i)) {
            continue;
        }
        const EnemySlot& slot = g.enemySlots[i];
        if (slot.alive) {
            drawLiveEnemy(slot, g.assets, platform);
        } else if (slot.flashing) {
            drawDeathAnimation(slot, g.assets, platform);
        }
        drawEnemyShots(slot, g.assets, platform);
    }
}

}  // namespace varkelo
