#pragma once

#include "core/GameState.h"

namespace varkelo {

void drawText(const GameState& g, Platform& platform, const char* text, int x, int y);
void drawBlinkingPrompt(const GameState& g, Platform& platform, const char* text, int x, int y);
void splitDigits(NumberDisplay& display, std::int32_t number);
// A kill's pop-up, split the same way. A number longer than the pop-up's nine
// digits shows as 999999999.
void splitDigits(RewardPopup& popup, std::int32_t number);
// Draws at the display's own anchor.
void drawNumber(const GameState& g, Platform& platform, const NumberDisplay& display,
                Alignment alignment);
// Draws at the anchor (x, y) given by the caller.
void drawNumber(const GameState& g, Platform& platform, const NumberDisplay& display,
                Alignment alignment, int x, int y);

}  // namespace varkelo
