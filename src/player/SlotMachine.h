#pragma once

#include "core/GameState.h"

namespace varkelo {

void resetSlotMachine(SlotMachine& machine);
bool anyReelSpinning(const SlotMachine& machine);

// One more stored spin for a kill; at the limit of 15 the credit is lost.
void addSpinCredit(SlotMachine& machine);
// Money that three equal symbols pay.
int slotPayout(int symbol);
// One frame of the machine: start a spin on a stored credit when idle, or
// scroll the turning reels, stop them one by one and judge the result.
void updateSlotMachine(GameState& g, Platform& platform);

void drawSlotReels(const GameState& g, Platform& platform);
void drawStopLamps(const GameState& g, Platform& platform);
void drawSpinCredits(const GameState& g, Platform& platform);

}  // namespace varkelo
