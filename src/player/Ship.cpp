#include "player/Ship.h"

namespace varkelo {

void resetShip(PlayerShip& ship)
{
    ship.position = {320.0f, 640.0f};
    ship.velocity = {0.0f, 0.0f};
    ship.shake = {0.0f, 0.0f};
    ship.maxSpeed = 8.0f;
    ship.acceleration = 1.0f;
    ship.deceleration = 0.5f;
    ship.teleportCooldown = 0;
    ship.afterimageVisible = false;
}

void updateShip(GameState&, Platform&) {}
void drawShipAfterimage(const GameState&, Platform&) {}
void drawShip(const GameState&, Platform&) {}

}  // namespace varkelo
