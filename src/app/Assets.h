#pragma once

#include <string>
#include <vector>

#include "core/GameState.h"

namespace varkelo {

// Loads all 98 pictures and 17 sounds in their fixed order, stores the handles
// by role and fills the glyph table.
void loadAssets(GameState& g, Platform& platform);

// The paths of the pictures loadAssets loads, in its order: what a platform
// may begin decoding before the game asks for them.
std::vector<std::string> picturePaths();

}  // namespace varkelo
