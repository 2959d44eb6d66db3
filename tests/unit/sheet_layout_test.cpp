// The renderer's pictures laid out on its atlas sheets: where each picture,
// or each tile row of a large one, is on a sheet that need not be square, and
// what happens to a large picture only some of whose tiles find room.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/atlas/SheetLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {
namespace {

// An RGBA picture with every texel opaque and its own colour, apart from
// the rectangles given as partly transparent or empty.
struct Paint {
    int x, y, width, height;
    std::uint8_t alpha;
};

KeptPicture keep(int width, int height, std::vector<Paint> paints = {})
{
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* texel = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            texel[0] = static_cast<std::uint8_t>(x);
            texel[1] = static_cast<std::uint8_t>(y);
            texel[2] = static_cast<std::uint8_t>(x ^ y);
            texel[3] = 255;
            for (const Paint& p : paints) {
                if (x >= p.x && x < p.x + p.width && y >= p.y && y < p.y + p.height) {
                    texel[3] = p.alpha;
                }
            }
        }
    }
    return keepPicture(std::move(rgba), width, height);
}

// Every picture's rectangle on its sheet, scaled by the sheet's own width and
// height, is the picture's size, at its placement.
TEST(SheetLayout, TexelRectanglesFollowEachSideOfASheetThatIsNotSquare)
{
    std::vector<KeptPicture> pictures;
    pictures.push_back(keep(60, 10));
    pictures.push_back(keep(30, 6));
    pictures.push_back(keep(20, 4));
    SheetLayout layout;
    layOutSheets(pictures, 256, layout);
    ASSERT_EQ(layout.atlas.sheets.size(), 1u);
    const AtlasSize sheet = layout.atlas.sheets[0];
    ASSERT_NE(sheet.width, sheet.height) << "a sheet trimmed to a wide strip";
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        SCOPED_TRACE(handle);
        const Sprite& sprite = layout.sprites[handle];
        const AtlasPlacement& place = layout.atlas.placements[handle];
        ASSERT_EQ(sprite.sheet, 0);
        EXPECT_FLOAT_EQ(sprite.u0 * static_cast<float>(sheet.width), static_cast<float>(place.x));
        EXPECT_FLOAT_EQ(sprite.v0 * static_cast<float>(sheet.height), static_cast<float>(place.y));
        EXPECT_FLOAT_EQ((sprite.u1 - sprite.u0) * static_cast<float>(sheet.width),
                        static_cast<float>(pictures[handle].width));
        EXPECT_FLOAT_EQ((sprite.v1 - sprite.v0) * static_cast<float>(sheet.height),
                        static_cast<float>(pictures[handle].height));
    }
    // The white block's middle, on each side.
    ASSERT_EQ(layout.white.size(), 1u);
    EXPECT_FLOAT_EQ(layout.white[0].u * static_cast<float>(sheet.width), kAtlasWhiteBlock / 2.0f);
    EXPECT_FLOAT_EQ(layout.white[0].v * static_cast<float>(sheet.height), kAtlasWhiteBlock / 2.0f);
}

// A large picture whose first tile row finds room and a later one none (too
// wide for any sheet) is not drawn at all, not drawn in part; a small picture
// beside it is drawn.
TEST(SheetLayout, ALargePictureOnlyPartlyOnTheSheetsIsNotDrawn)
{
    std::vector<KeptPicture> pictures;
    // 200 x 128: opaque on its top-left 64 x 8, empty elsewhere but for a
    // partly transparent band across its whole width.
    pictures.push_back(
        keep(200, 128, {{64, 0, 136, 8, 0}, {0, 8, 200, 120, 0}, {0, 64, 200, 8, 90}}));
    pictures.push_back(keep(16, 16));
    ASSERT_EQ(pictures[0].tiles.size(), 2u);
    ASSERT_TRUE(pictures[0].tiles[0].opaque);
    SheetLayout layout;
    layOutSheets(pictures, 150, layout);
    const Sprite& large = layout.sprites[0];
    EXPECT_EQ(large.sheet, -1);
    EXPECT_FALSE(large.tiled);
    EXPECT_EQ(large.tileCount, 0);
    EXPECT_EQ(layout.sprites[1].sheet, 0);
}

// A large picture's tile rows: the opaque ones first (they are drawn
// first, with no blending), every non-empty tile in exactly one row, and
// each row's kept texels those of the picture.
TEST(PictureTiles, OpaqueRowsComeFirstAndTogetherHoldEveryVisibleTile)
{
    const std::vector<Paint> paints = {
        {0, 0, 128, 16, 100},   // a partly transparent band at the top
        {0, 40, 64, 8, 0},      // an empty patch
        {96, 96, 32, 32, 200},  // a partly transparent corner
    };
    const KeptPicture picture = keep(128, 128, paints);
    ASSERT_FALSE(picture.tiles.empty());
    bool mixedSeen = false;
    std::vector<int> cover(16 * 16, 0);
    for (std::size_t i = 0; i < picture.tiles.size(); ++i) {
        const TileRow& row = picture.tiles[i];
        SCOPED_TRACE(i);
        EXPECT_FALSE(row.opaque && mixedSeen) << "an opaque row after a partly transparent one";
        mixedSeen = mixedSeen || !row.opaque;
        const KeptTexels texels = texelsOf(picture, static_cast<int>(i));
        for (int y = 0; y < row.height; ++y) {
            for (int x = 0; x < row.width; ++x) {
                const std::uint8_t* kept =
                    &picture.rgba[texels.offset +
                                  (static_cast<std::size_t>(y) * texels.rowLength + x) * 4];
                EXPECT_EQ(kept[0], static_cast<std::uint8_t>(row.x + x));
                EXPECT_EQ(kept[1], static_cast<std::uint8_t>(row.y + y));
                if (x % kPictureTileSize == 0 && y % kPictureTileSize == 0) {
                    ++cover[static_cast<std::size_t>((row.y + y) / 8 * 16 + (row.x + x) / 8)];
                }
            }
        }
    }
    EXPECT_TRUE(mixedSeen);
    for (int tile = 0; tile < 16 * 16; ++tile) {
        const bool empty = tile / 16 == 5 && tile % 16 < 8;
        EXPECT_EQ(cover[static_cast<std::size_t>(tile)], empty ? 0 : 1) << tile;
    }
}

}  // namespace
}  // namespace varkelo
