#pragma once

#include <string>

#include "core/GameState.h"

namespace varkelo::replay {

// The state line's JSON object: the keys of the replay interface, in order.
std::string stateJson(const GameState& g);

}  // namespace varkelo::replay
