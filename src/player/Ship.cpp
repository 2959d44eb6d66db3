/*
 * Moves the player's ship one frame at a time and draws it. An update turns the held keys into a
 * direction for each axis, steers with it and then hands the same direction to the teleport. The
 * drawing functions only read what the update left behind: position, cooldown, ghost colour and
 * hit state. The teleport cooldown does three jobs: it blocks the next teleport, fades the ghost
 * and makes the ship blink.
 */
#include "player/Ship.h"

#include "core/Shared.h"

namespace varkelo {

namespace {

constexpr int kTeleportCooldownFrames = 30;
constexpr float kAfterimageAlphaSpan = 127.0f;
// The lowest byte is the alpha. It starts at 0 here, so the fade can add up to 127 without
// carrying into the colour bytes.
constexpr std::uint32_t kAfterimageColour = 0x7fffff00;
constexpr std::uint32_t kHitRed = 0xff0000ff;
// Above this teleport count the ship blinks; from it down it is shown steadily.
constexpr int kTeleportBlinkEnd = 10;
// The hit timer from which the hit ship stops shaking red and starts blinking.
constexpr int kHitBlinkStart = 45;

// One axis of steering: speed up towards a held key, bleed speed when none is
// held, stop flat at the edge and keep within the top speed.
void steerAxis(const PlayerShip& ship, int input, float low, float high, float& position,
               float& velocity)
{
    const float r = ship.radius;
    if (input == -1) {
        if (velocity > -ship.maxSpeed && position - r > low) {
            velocity -= ship.acceleration;
        }
    } else if (input == 1) {
        if (velocity < ship.maxSpeed && position + r < high) {
            velocity += ship.acceleration;
        }
    } else if (velocity > 0.0f) {
        // The step can be larger than the speed that is left: 0.25 less 0.5 would send the ship
        // backwards, so the result stops at 0.
        velocity -= ship.deceleration;
        if (velocity < 0.0f) {
            velocity = 0.0f;
        }
    } else if (velocity < 0.0f) {
        velocity += ship.deceleration;
        if (velocity > 0.0f) {
            velocity = 0.0f;
        }
    }

    // The test looks at where this frame's move would end, so the ship is set flush with the edge
    // instead of passing it. With low 0, radius 5, position 12 and velocity -8 the sum is -1: the
    // position becomes 5 and the velocity 0.
    if (position - r + velocity <= low) {
        position = low + r;
        velocity = 0.0f;
    } else if (position + r + velocity >= high) {
        position = high - r;
        velocity = 0.0f;
    }

    // The check before speeding up lets 7.5 through, and adding 1 gives 8.5, which is cut back to
    // 8 here.
    if (velocity > ship.maxSpeed) {
        velocity = ship.maxSpeed;
    } else if (velocity < -ship.maxSpeed) {
        velocity = -ship.maxSpeed;
    }

    position += velocity;
}

int heldDirection(const KeySnapshot& keys, int negativeKey, int positiveKey)
{
    // Both keys held cancel out to 0, which steerAxis treats like no key at all.
    int direction = isDown(keys, negativeKey) ? -1 : 0;
    if (isDown(keys, positiveKey)) {
        direction += 1;
    }
    return direction;
}

void teleport(GameState& g, Platform& platform)
{
    PlayerShip& ship = g.ship;
    if (ship.teleportCooldown > 0) {
        ship.teleportCooldown -= 1;
        // The ghost's alpha falls from 122 to 0 over the cooldown.
        const float fraction = static_cast<float>(ship.teleportCooldown) /
                               -static_cast<float>(kTeleportCooldownFrames);
        const auto alphaDrop = static_cast<std::int32_t>(fraction * kAfterimageAlphaSpan);
        // The fraction is negative, so subtracting the drop adds alpha. At cooldown 29, 29 / -30 *
        // 127 is cut to -122 and 0x7fffff00 becomes 0x7fffff7a.
        ship.afterimageColour = ship.afterimageBaseColour - static_cast<std::uint32_t>(alphaDrop);
        if (ship.teleportCooldown == 0) {
            ship.afterimageVisible = false;
        }
        return;
    }

    if (ship.inputX == 0 && ship.inputY == 0) {
        return;
    }
    if (!isTriggered(g.keys, kKeyLeftShift) && !isTriggered(g.keys, kKeyRightShift)) {
        return;
    }

    // Kept before the jump, because the ghost is drawn where the ship left from.
    ship.teleportOrigin = ship.position;
    Vec2& p = ship.position;
    p.x += ship.teleportDistance * static_cast<float>(ship.inputX);
    p.y += ship.teleportDistance * static_cast<float>(ship.inputY);

    // The jump ignores the edges, so the ship is pulled back inside afterwards. This works with
    // half the picture's size, while steerAxis works with the radius.
    const float halfWidth = ship.width / 2.0f;
    if (p.x - halfWidth < kPlayfieldLeft) {
        p.x = kPlayfieldLeft + halfWidth;
    } else if (p.x + halfWidth > kPlayfieldRight) {
        p.x = kPlayfieldRight - halfWidth;
    }
    const float halfHeight = ship.height / 2.0f;
    if (p.y - halfHeight < kPlayfieldTop) {
        p.y = kPlayfieldTop + halfHeight;
    } else if (p.y + halfHeight > kPlayfieldBottom) {
        p.y = kPlayfieldBottom - halfHeight;
    }

    ship.teleportCooldown = kTeleportCooldownFrames;
    ship.afterimageVisible = true;
    ship.afterimageBaseColour = kAfterimageColour;
    playEffect(g, platform, g.assets.teleportSound);
}

// The ship's picture centred on (x, y).
void drawShipAt(const GameState& g, Platform& platform, float x, float y, std::uint32_t colour)
{
    // The corner is cut to whole pixels, so fractional positions never reach drawImage.
    const auto left = static_cast<float>(static_cast<int>(x - g.ship.width / 2.0f));
    const auto top = static_cast<float>(static_cast<int>(y - g.ship.height / 2.0f));
    platform.drawImage(left, top, g.assets.playerShip, 1.0f, 1.0f, 0.0f, colour);
}

}  // namespace

void resetShip(PlayerShip& ship)
{
    // Radius, picture size and teleport distance are not set here and keep their values.
    ship.position = {320.0f, 640.0f};
    ship.velocity = {0.0f, 0.0f};
    ship.shake = {0.0f, 0.0f};
    ship.maxSpeed = 8.0f;
    ship.acceleration = 1.0f;
    ship.deceleration = 0.5f;
    ship.teleportCooldown = 0;
    ship.afterimageVisible = false;
}

void updateShip(GameState& g, Platform& platform)
{
    // The game music is started here, and started again whenever it has
    // stopped.
    if (!platform.isVoicePlaying(g.musicVoice)) {
        playMusic(g, platform, g.assets.gameMusic);
    }

    PlayerShip& ship = g.ship;
    // Stored in the ship rather than kept local, because teleport reads both directions after the
    // steering.
    ship.inputY = heldDirection(g.keys, kKeyW, kKeyS);
    ship.inputX = heldDirection(g.keys, kKeyA, kKeyD);

    steerAxis(ship, ship.inputY, kPlayfieldTop, kPlayfieldBottom, ship.position.y, ship.velocity.y);
    steerAxis(ship, ship.inputX, kPlayfieldLeft, kPlayfieldRight, ship.position.x, ship.velocity.x);

    teleport(g, platform);
}

void drawShipAfterimage(const GameState& g, Platform& platform)
{
    if (g.ship.afterimageVisible) {
        drawShipAt(g, platform, g.ship.teleportOrigin.x, g.ship.teleportOrigin.y,
                   g.ship.afterimageColour);
    }
}

void drawShip(const GameState& g, Platform& platform)
{
    const PlayerShip& ship = g.ship;
    const PlayerStats& stats = g.stats;
    if (!stats.alive) {
        return;  // the dying ship is drawn with the death veil
    }
    if (stats.invulnerable) {
        if (stats.hitTimer >= kHitBlinkStart) {
            drawShipAt(g, platform, ship.position.x + ship.shake.x, ship.position.y + ship.shake.y,
                       kHitRed);
        } else if (stats.hitTimer % 2 == 1) {
            // Only odd timer values draw the ship, so it shows every other frame while the timer
            // counts down.
            drawShipAt(g, platform, ship.position.x, ship.position.y, kWhite);
        }
        return;
    }
    // Hides the ship at the even counts from 30 down to 12.
    if (ship.teleportCooldown > kTeleportBlinkEnd && ship.teleportCooldown % 2 == 0) {
        return;
    }
    drawShipAt(g, platform, ship.position.x, ship.position.y, kWhite);
}

}  // namespace varkelo
