/*
 * Turns the kept pictures into rectangles for packAtlas, then turns the placements that come back
 * into sprites with texture coordinates. The first pass fills layout.entries and the local sizes
 * in step, so that placement n belongs to entry n and, through it, to a handle. The second pass
 * fills sprites and tile quads, the third blanks tiled pictures that were only partly placed, and
 * the last adds a white point for each page.
 */
#include "platform/atlas/PageLayout.h"

namespace varkelo {

void layOutPages(const std::vector<KeptPicture>& pictures, int maxPageSize, PageLayout& layout)
{
    layout.entries.clear();
    std::vector<AtlasSize> sizes;
    // A whole picture adds one entry with tile -1, a tiled one an entry per row: a whole picture
    // followed by one of two rows gives {0, -1}, {1, 0}, {1, 1}.
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        const KeptPicture& picture = pictures[handle];
        if (isTiled(picture)) {
            for (std::size_t row = 0; row < picture.tiles.size(); ++row) {
                layout.entries.push_back({static_cast<int>(handle), static_cast<int>(row)});
                sizes.push_back({picture.tiles[row].width, picture.tiles[row].height});
            }
        } else {
            layout.entries.push_back({static_cast<int>(handle), -1});
            sizes.push_back({picture.width, picture.height});
        }
    }
    layout.atlas = packAtlas(sizes, maxPageSize);

    layout.sprites.assign(pictures.size(), Sprite{});
    layout.tileQuads.clear();
    for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
        const AtlasPlacement& place = layout.atlas.placements[entry];
        const PageEntry& what = layout.entries[entry];
        const KeptPicture& picture = pictures[static_cast<std::size_t>(what.handle)];
        Sprite& sprite = layout.sprites[static_cast<std::size_t>(what.handle)];
        if (place.page < 0) {
            continue;
        }
        const AtlasSize page = layout.atlas.pages[static_cast<std::size_t>(place.page)];
        const float pageWidth = static_cast<float>(page.width);
        const float pageHeight = static_cast<float>(page.height);
        sprite.width = static_cast<float>(picture.width);
        sprite.height = static_cast<float>(picture.height);
        if (what.tile < 0) {
            sprite.page = place.page;
            // Texels become fractions of the page: a picture 32 wide at x 64 on a page 256 wide
            // gets u0 = 64 / 256 = 0.25 and u1 = 96 / 256 = 0.375.
            sprite.u0 = static_cast<float>(place.x) / pageWidth;
            sprite.v0 = static_cast<float>(place.y) / pageHeight;
            sprite.u1 = static_cast<float>(place.x + picture.width) / pageWidth;
            sprite.v1 = static_cast<float>(place.y + picture.height) / pageHeight;
            continue;
        }
        // A picture's tiles come one after the other; it is drawn when all
        // of them found room.
        const TileRow& row = picture.tiles[static_cast<std::size_t>(what.tile)];
        if (what.tile == 0) {
            sprite.tiled = true;
            sprite.firstTile = static_cast<int>(layout.tileQuads.size());
            sprite.page = place.page;
        }
        layout.tileQuads.push_back(
            {static_cast<float>(row.x), static_cast<float>(row.y), static_cast<float>(row.width),
             static_cast<float>(row.height), static_cast<float>(place.x) / pageWidth,
             static_cast<float>(place.y) / pageHeight,
             static_cast<float>(place.x + row.width) / pageWidth,
             static_cast<float>(place.y + row.height) / pageHeight, place.page, row.opaque});
        ++sprite.tileCount;
    }
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        Sprite& sprite = layout.sprites[handle];
        // Without room for row 0, tiled is still false; without room for a later row, tileCount
        // falls short. Quads already pushed stay in tileQuads, but no sprite refers to them.
        if (isTiled(pictures[handle]) &&
            (!sprite.tiled ||
             sprite.tileCount != static_cast<int>(pictures[handle].tiles.size()))) {
            sprite = Sprite{};
        }
    }
    layout.white.clear();
    for (const AtlasSize& page : layout.atlas.pages) {
        const float centre = static_cast<float>(kAtlasWhiteBlock) / 2.0f;
        layout.white.push_back(
            {centre / static_cast<float>(page.width), centre / static_cast<float>(page.height)});
    }
}

}  // namespace varkelo
