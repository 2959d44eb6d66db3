#pragma once

#include <vector>

namespace varkelo {

// Every picture sits on an atlas sheet with a one-texel border that repeats
// its edge texels, so sampling right at the edge of a turned or scaled
// picture never picks up a neighbour. Each sheet also has a small white block
// that boxes sample, so boxes and pictures share one texture and one draw.
constexpr int kAtlasPadding = 1;
constexpr int kAtlasWhiteBlock = 4;

struct AtlasSize {
    int width = 0;
    int height = 0;
};

struct AtlasPlacement {
    int sheet = -1;  // -1: empty or too large for any sheet
    int x = 0;       // first texel of the picture itself, inside its border
    int y = 0;
};

struct AtlasLayout {
    std::vector<AtlasSize> sheets;
    std::vector<AtlasPlacement> placements;  // one per picture, in input order
    // The white block of every sheet is at its top-left corner.
};

// Packs the pictures onto sheets of at most maxSheetSize x maxSheetSize texels,
// tallest first, each where its top edge ends highest up on the sheet so far
// (so that shorter pictures fill the room beside taller ones), opening a new
// sheet when one fits nowhere. There is always at least one sheet. Sheet sizes
// are trimmed to what is used.
AtlasLayout packAtlas(const std::vector<AtlasSize>& pictures, int maxSheetSize);

}  // namespace varkelo
