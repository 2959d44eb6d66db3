#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace varkelo {

// Pictures at least this wide and tall are kept, and drawn, by tiles of this
// size.
constexpr int kPictureTileSize = 8;
constexpr int kTiledPictureSize = 128;

// Neighbouring tiles that are all opaque or all partly transparent, as a
// rectangle relative to the picture's top-left corner.
struct TileRow {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool opaque = false;
    std::size_t offset = 0;  // where its texels start in the picture's kept texels
};

// A picture as the renderer keeps it until its texels are on the atlas sheets.
struct KeptPicture {
    // Empty once it is on its sheet; for a tiled picture, only its tiles'
    // texels, rectangle by rectangle.
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
    bool onSheet = false;        // its texels are on the current sheets
    std::vector<TileRow> tiles;  // opaque rows first; empty for small pictures
};

// Where one rectangle of a kept picture (the whole picture, or one of its
// tile rows) is in its kept texels, in bytes, and how many texels a row of
// it is apart.
struct KeptTexels {
    int width = 0;
    int height = 0;
    std::size_t offset = 0;
    int rowLength = 0;
};

inline bool isTiled(const KeptPicture& picture)
{
    return picture.width >= kTiledPictureSize && picture.height >= kTiledPictureSize;
}

// Keeps a picture (RGBA, 8 bits each, rows from the top, width x height x 4
// bytes): a large one is cut into its non-empty tile rows, whose texels alone
// are kept, one rectangle after the other; fully transparent tiles take no
// room. Any other picture is kept whole.
KeptPicture keepPicture(std::vector<std::uint8_t>&& rgba, int width, int height);

// The texels of a picture's tile row (tile >= 0) or of the whole picture.
KeptTexels texelsOf(const KeptPicture& picture, int tile);

// The size of a picture's kept texels.
std::size_t packedBytes(const KeptPicture& picture);

}  // namespace varkelo
