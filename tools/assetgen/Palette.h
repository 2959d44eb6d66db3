#pragma once

#include "Canvas.h"

namespace assetgen {

// The one palette every picture is drawn from. Each colour has a letter, which
// is what the character maps of the sprites and the font are written in; '.' and
// ' ' are transparent.
struct PaletteEntry {
    char key;
    Colour colour;
};

// clang-format off
constexpr PaletteEntry kPalette[] = {
    // space, from black-blue to the blues of the player's side
    {'k', {8, 8, 20, 255}},      // void
    {'n', {16, 20, 44, 255}},    // night
    {'d', {26, 36, 76, 255}},    // deep blue
    {'b', {40, 64, 128, 255}},   // blue
    {'B', {62, 116, 206, 255}},  // bright blue
    {'c', {72, 196, 240, 255}},  // cyan
    {'C', {164, 238, 255, 255}}, // ice
    {'w', {255, 255, 255, 255}}, // white
    // metal and smoke
    {'s', {36, 44, 70, 255}},    // slate
    {'g', {64, 72, 100, 255}},   // dark grey
    {'G', {110, 118, 146, 255}}, // grey
    {'l', {172, 180, 202, 255}}, // light grey
    {'L', {220, 226, 238, 255}}, // pale grey
    // the enemies' warm side
    {'m', {84, 18, 46, 255}},    // maroon
    {'r', {168, 36, 52, 255}},   // red
    {'R', {240, 70, 58, 255}},   // bright red
    {'o', {242, 136, 40, 255}},  // orange
    {'y', {255, 210, 72, 255}},  // yellow
    {'Y', {255, 244, 168, 255}}, // cream
    {'v', {80, 36, 120, 255}},   // purple
    {'V', {146, 76, 200, 255}},  // violet
    {'p', {196, 52, 150, 255}},  // magenta
    {'P', {246, 124, 208, 255}}, // pink
    {'S', {214, 112, 104, 255}}, // salmon
    {'q', {196, 150, 160, 255}}, // rose grey
    // money
    {'u', {110, 64, 22, 255}},   // bronze
    {'a', {214, 150, 36, 255}},  // gold
    {'A', {255, 226, 110, 255}}, // bright gold
    // a little green for luck and bars
    {'e', {24, 84, 64, 255}},    // dark green
    {'E', {60, 192, 100, 255}},  // green
    {'h', {170, 244, 128, 255}}, // pale green
    {'t', {22, 92, 110, 255}},   // teal
};
// clang-format on

constexpr int kPaletteSize = static_cast<int>(sizeof(kPalette) / sizeof(kPalette[0]));

// The palette colour with the given letter; transparent for '.', ' ' and unknown keys.
constexpr Colour pal(char key)
{
    for (const PaletteEntry& e : kPalette) {
        if (e.key == key) {
            return e.colour;
        }
    }
    return kClear;
}

// The palette colour closest to the given one (for quantising procedural art).
Colour nearestPaletteColour(int r, int g, int b);

// Quantises every visible pixel to the palette, leaving alpha as it is.
void quantise(Canvas& canvas);

}  // namespace assetgen
