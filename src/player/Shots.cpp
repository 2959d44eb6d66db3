/*
 * Lets the player choose a shot kind, fires it for money and moves and draws the shots in flight.
 * Shots live in a fixed pool in which active marks a slot in use; leaving the top frees the slot
 * for a later shot. selectedKind indexes the kind table, the bullet pictures and the cursor
 * position alike, so their orders must agree.
 */
#include "player/Shots.h"

#include "core/Shared.h"

namespace varkelo {

namespace {

// The radius is half the size in each row. Stronger kinds cost more per point of base damage: 1, 5
// and 25.
constexpr ShotKindInfo kShotKinds[3] = {
    {kKey1, 1, 12.0f, 16.0f, 8.0f, 1},
    {kKey2, 10, 16.0f, 24.0f, 12.0f, 2},
    {kKey3, 100, 20.0f, 32.0f, 16.0f, 4},
};

// A shot leaves every 4th frame while Space is held: the firing frame and
// three frames of cooldown.
constexpr int kFireCooldownFrames = 3;
constexpr float kShotSoundVolume = 0.5f;

void selectKind(GameState& g, Platform& platform)
{
    for (int kind = 0; kind < 3; ++kind) {
        if (isTriggered(g.keys, kShotKinds[kind].key)) {
            g.playerShots.selectedKind = kind;
            playEffect(g, platform, g.assets.bulletChangeSound);
            return;  // the first key pressed in the order 1, 2, 3 wins
        }
    }
}

PlayerShot* findFreeShot(PlayerShots& shots)
{
    for (PlayerShot& shot : shots.shots) {
        if (!shot.active) {
            return &shot;
        }
    }
    return nullptr;
}

void fire(GameState& g, Platform& platform)
{
    PlayerShots& shots = g.playerShots;
    // Runs down whether or not Space is held, so a short release does not delay the next shot.
    if (shots.fireCooldown > 0) {
        shots.fireCooldown -= 1;
        return;
    }
    if (!isDown(g.keys, kKeySpace)) {
        return;
    }
    PlayerShot* shot = findFreeShot(shots);
    // With the pool full nothing is paid and no cooldown starts, so the next frame tries again.
    if (shot == nullptr) {
        return;
    }
    const ShotKindInfo& info = kShotKinds[shots.selectedKind];
    if (g.stats.money < info.cost) {
        return;  // a shot the money does not cover is not fired at all
    }

    shot->x = g.ship.position.x;
    shot->y = g.ship.position.y;
    shot->speed = info.speed;
    shot->width = info.size;
    shot->height = info.size;
    shot->radius = info.radius;
    g.stats.money -= info.cost;
    // Fixed at firing: kind 2 at level 5 does 4 * 5 = 20, and a later level-up does not change
    // shots already in flight.
    shot->damage = info.baseDamage * g.stats.level;
    shot->kind = shots.selectedKind;
    shot->active = true;

    shots.fireCooldown = kFireCooldownFrames;
    playEffect(g, platform, g.assets.playerShotSound, kShotSoundVolume);
}

}  // namespace

// kind must be 0 to 2; it is used as an index without a check.
const ShotKindInfo& shotKindInfo(int kind)
{
    return kShotKinds[kind];
}

void resetShots(PlayerShots& shots)
{
    for (PlayerShot& shot : shots.shots) {
        shot = PlayerShot{};  // inactive, with the Small kind's values
    }
    shots.fireCooldown = 0;
    shots.selectedKind = 0;
}

void updateShotControls(GameState& g, Platform& platform)
{
    // Selecting first lets a kind key pressed in this frame count for this frame's shot.
    selectKind(g, platform);
    fire(g, platform);
}

void moveShots(PlayerShots& shots)
{
    for (PlayerShot& shot : shots.shots) {
        if (!shot.active) {
            continue;
        }
        shot.y -= shot.speed;
        // Tests the centre. From y 640 at speed 12 a shot is at 4 after 53 moves and is freed by
        // the 54th, at -8.
        if (shot.y < 0.0f) {
            shot.active = false;
        }
    }
}

void drawShots(const GameState& g, Platform& platform)
{
    for (const PlayerShot& shot : g.playerShots.shots) {
        if (!shot.active) {
            continue;
        }
        const auto left = static_cast<float>(static_cast<int>(shot.x - shot.width * 0.5f));
        const auto top = static_cast<float>(static_cast<int>(shot.y - shot.height * 0.5f));
        platform.drawImage(left, top, g.assets.playerBullet[shot.kind], 1.0f, 1.0f, 0.0f, kWhite);
    }
}

void drawKindCursor(const GameState& g, Platform& platform)
{
    const auto x = static_cast<float>(748 + 40 * g.playerShots.selectedKind);
    platform.drawImage(x, 348.0f, g.assets.bulletSlotCursor, 1.0f, 1.0f, 0.0f, kWhite);
}

}  // namespace varkelo
