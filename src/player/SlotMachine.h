#pragma once

#include "app/GameState.h"

namespace varkelo {

void resetSlotMachine(SlotMachine& machine);
bool anyReelSpinning(const SlotMachine& machine);

}  // namespace varkelo
