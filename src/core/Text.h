#pragma once

#include "core/GameState.h"

namespace varkelo {

// Each glyph of the bitmap font is this many pixels right of the one before,
// at scale 1.
constexpr int kGlyphAdvance = 16;

// Draws the text's glyphs left to right from (x, y), each picture scaled by
// `scale`; characters without a glyph leave their place empty.
void drawText(const GameState& g, Platform& platform, const char* text, int x, int y,
              float scale = 1.0f);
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
