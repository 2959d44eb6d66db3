#pragma once

#include "core/GameState.h"

namespace varkelo {

// Anchors of the side-panel numbers and the fixed 16 of the final wave.
void initialiseHudDisplays(HudDisplays& hud);
// Money, kills, damage and score back to a single 0 for a new game.
void resetHudDisplays(HudDisplays& hud);
void scrollGameBackdrop(GameBackdrop& backdrop);
void prepareHudNumbers(GameState& g);
void drawGameScene(const GameState& g, Platform& platform);
void drawGameBackdrop(const GameState& g, Platform& platform);
void drawWaveBanner(const GameState& g, Platform& platform);
void drawSidePanel(const GameState& g, Platform& platform);

}  // namespace varkelo
