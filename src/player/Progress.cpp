#include "player/Progress.h"

namespace varkelo {

void resetProgress(PlayerStats& stats)
{
    stats = PlayerStats{};
}

void takeHit(GameState&, Platform&, int) {}
void updateHitFreeze(GameState&, Platform&) {}
void tickInvulnerability(PlayerStats&) {}
void checkLevelUp(GameState&, Platform&) {}
void drawLevelUpLogo(const GameState&, Platform&) {}
void drawDeath(const GameState&, Platform&) {}

}  // namespace varkelo
