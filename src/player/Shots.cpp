#include "player/Shots.h"

namespace varkelo {

namespace {

constexpr ShotKindInfo kShotKinds[3] = {
    {DIK_1, 1, 12.0f, 16.0f, 8.0f, 1},
    {DIK_2, 10, 16.0f, 24.0f, 12.0f, 2},
    {DIK_3, 100, 20.0f, 32.0f, 16.0f, 4},
};

}  // namespace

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

void updateShotControls(GameState&, Platform&) {}
void moveShots(PlayerShots&) {}
void drawShots(const GameState&, Platform&) {}
void drawKindCursor(const GameState&, Platform&) {}

}  // namespace varkelo
