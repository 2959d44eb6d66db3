#include "enemy/Enemies.h"

namespace varkelo {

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

void updateEnemies(GameState&) {}
void fireEnemyShots(GameState&, Platform&) {}
void drawEnemyLayer(const GameState&, Platform&) {}

}  // namespace varkelo
