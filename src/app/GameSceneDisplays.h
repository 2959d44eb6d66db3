#pragma once

#include "core/GameState.h"

namespace varkelo {

// The state the game scene's drawing (render/GameScene) reads and the scene
// order keeps up: the side panel's numbers and the backdrop's scroll.

// Anchors of the side-panel numbers and the fixed 16 of the final wave.
void initialiseHudDisplays(HudDisplays& hud);
// Money, kills, damage and score back to a single 0 for a new game.
void resetHudDisplays(HudDisplays& hud);
// One frame of the backdrop's layers moving down, each copy going back on
// top once it has left the window.
void scrollGameBackdrop(GameBackdrop& backdrop);
// The side panel's numbers split into their digits for this frame.
void prepareHudNumbers(GameState& g);

}  // namespace varkelo
