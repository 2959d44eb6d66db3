#pragma once

#include <string>

#include "Canvas.h"

namespace assetgen {

// The game's bitmap font: bold glyphs of 7 x 12 ink pixels in an 8 x 16 cell,
// and a small font of 4 (some 3 or 5) x 6 ink pixels for pop-ups and captions.
// Both are written as character maps below; '#' is ink.

constexpr int kGlyphWidth = 7;
constexpr int kGlyphHeight = 12;

// The ink of a big-font character (digits, A-Z, ':', '/', '+', '!', ' ');
// an empty canvas of glyph size for anything else.
Canvas glyphMask(char c);

// A glyph cell of the screen font, 8 x 16 art pixels: the ink filled with ink
// colours from top to bottom (shade), and a dark shadow one pixel right and down.
Canvas fontCell(char c, Colour top, Colour bottom, Colour shadow);

// A line of the screen font as one picture, 8 art pixels per character.
Canvas fontLine(const std::string& text, Colour top, Colour bottom, Colour shadow);

// Small font ink; width depends on the character.
Canvas smallGlyphMask(char c);
// A line of small ink (1 pixel between characters), without any shadow.
Canvas smallTextMask(const std::string& text);

// Styles for large titles made of the big font: every ink pixel becomes an
// sx x sy block, the fill runs through the colour bands from top to bottom,
// and an outline and a drop shadow frame the letters.
struct TitleStyle {
    int sx = 4;
    int sy = 4;
    int gap = 4;                // art pixels between characters
    std::string bands = "wCc";  // palette keys from top to bottom
    char highlight = 'w';       // top edge of every stroke; 0 for none
    char outline = 'k';
    int outlineWidth = 1;
    char shadow = 'n';
    int shadowDepth = 2;  // straight down, so centring stays exact
};

Canvas titleText(const std::string& text, const TitleStyle& style);

// Paints ink (any visible pixel of mask) in colour c at (x, y).
void stamp(Canvas& target, const Canvas& mask, int x, int y, Colour c);

// Adds a one-pixel outline in colour c around every visible pixel (8 neighbours).
Canvas outlined(const Canvas& picture, Colour c, int width = 1);

// Bounds of the visible pixels.
struct Bounds {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive
    int width() const { return x1 - x0 + 1; }
    int height() const { return y1 - y0 + 1; }
};
Bounds visibleBounds(const Canvas& picture);

// The visible part of a picture, cropped.
Canvas cropped(const Canvas& picture);

}  // namespace assetgen
