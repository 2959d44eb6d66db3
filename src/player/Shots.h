#pragma once

#include "core/GameState.h"

namespace varkelo {

// What each ShotKind costs and how it flies and hits.
struct ShotKindInfo {
    int key;  // scan code that selects it
    int cost;
    float speed;
    float size;  // width and height
    float radius;
    int baseDamage;
};

const ShotKindInfo& shotKindInfo(int kind);

void resetShots(PlayerShots& shots);
void updateShotControls(GameState& g, Platform& platform);
void moveShots(PlayerShots& shots);
void drawShots(const GameState& g, Platform& platform);
void drawKindCursor(const GameState& g, Platform& platform);

}  // namespace varkelo
