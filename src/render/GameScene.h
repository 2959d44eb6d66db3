#pragma once

#include "core/GameState.h"

namespace varkelo {

// The game scene's drawing; what it reads of the side panel and the backdrop
// is kept up by app/GameSceneDisplays.
void drawGameScene(const GameState& g, Platform& platform);
void drawGameBackdrop(const GameState& g, Platform& platform);
void drawWaveBanner(const GameState& g, Platform& platform);
void drawSidePanel(const GameState& g, Platform& platform);

}  // namespace varkelo
