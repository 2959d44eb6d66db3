/*
 * Maps an RGB value to its nearest palette colour by scanning the whole table.
 */
#include "Palette.h"

namespace assetgen {

Colour nearestPaletteColour(int r, int g, int b)
{
    Colour best = kPalette[0].colour;
    long bestDistance = -1;
    for (const PaletteEntry& e : kPalette) {
        // Weighted by how strongly the eye sees each channel.
        const long dr = r - e.colour.r;
        const long dg = g - e.colour.g;
        const long db = b - e.colour.b;
        // Black against 'k' gives 192 + 256 + 800 = 1248.
        const long distance = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // A tie keeps the earlier entry; -1 means nothing measured yet.
        if (bestDistance < 0 || distance < bestDistance) {
            bestDistance = distance;
            best = e.colour;
        }
    }
    return best;
}

}  // namespace assetgen
