#pragma once

#include <vector>

#include "platform/atlas/Atlas.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// One rectangle of a picture on the sheets: the whole picture, or one of its
// tile rows (tile >= 0) for a tiled picture.
struct SheetEntry {
    int handle = 0;
    int tile = -1;
};

// Where a handle's picture sits, ready for building quads.
struct Sprite {
    int sheet = -1;  // -1: not drawn
    float width = 0.0f;
    float height = 0.0f;
    float u0 = 0.0f;
    float v0 = 0.0f;
    float u1 = 0.0f;
    float v1 = 0.0f;
    bool tiled = false;  // on the sheets, and drawn, by its tiles
    int firstTile = 0;   // into SheetLayout::tileQuads
    int tileCount = 0;
};

// One tile row of a tiled picture, relative to its top-left corner, and
// where it is on its sheet.
struct TileQuad {
    float x;
    float y;
    float width;
    float height;
    float u0;
    float v0;
    float u1;
    float v1;
    int sheet;
    bool opaque;
};

// The middle of a sheet's white block, which boxes sample.
struct WhiteTexel {
    float u = 0.0f;
    float v = 0.0f;
};

// The kept pictures laid out on the atlas sheets.
struct SheetLayout {
    std::vector<SheetEntry> entries;  // what each placement of the atlas holds
    AtlasLayout atlas;
    std::vector<Sprite> sprites;  // by handle
    std::vector<TileQuad> tileQuads;
    std::vector<WhiteTexel> white;  // by sheet
};

// Lays the pictures (by handle) out on sheets of at most maxSheetSize texels a
// side: a tiled picture as its non-empty tile rows alone, each with a border
// of its own, any other picture as a whole. A tiled picture any of whose
// tiles found no room is not drawn at all. The layout's vectors are reused.
void layOutSheets(const std::vector<KeptPicture>& pictures, int maxSheetSize, SheetLayout& layout);

}  // namespace varkelo
