#pragma once

#include "core/GameState.h"

namespace varkelo {

// Loads all 98 pictures and 17 sounds in their fixed order, stores the handles
// by role and fills the glyph table.
void loadAssets(GameState& g, Platform& platform);

}  // namespace varkelo
