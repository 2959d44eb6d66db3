/*
 * Lists every picture, or each row of a tiled one, as a rectangle, has packAtlas place them, and
 * works out from the placements what is needed to draw each handle. The entries are the link
 * between the steps: they are built in the same order as the sizes, so one index serves entries
 * and placements alike. Sprites are found by handle, while the quads of all tiled pictures share
 * one vector, in which a sprite marks its run by firstTile and tileCount.
 */
#include "platform/atlas/SheetLayout.h"

namespace varkelo {

void layOutSheets(const std::vector<KeptPicture>& pictures, int maxSheetSize, SheetLayout& layout)
{
    layout.entries.clear();
    std::vector<AtlasSize> sizes;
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
    layout.atlas = packAtlas(sizes, maxSheetSize);

    // Every handle starts with a blank sprite, whose sheet of -1 means not drawn; a whole picture
    // that finds no room simply keeps it.
    layout.sprites.assign(pictures.size(), Sprite{});
    layout.tileQuads.clear();
    for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
        const AtlasPlacement& place = layout.atlas.placements[entry];
        const SheetEntry& what = layout.entries[entry];
        const KeptPicture& picture = pictures[static_cast<std::size_t>(what.handle)];
        Sprite& sprite = layout.sprites[static_cast<std::size_t>(what.handle)];
        if (place.sheet < 0) {
            continue;
        }
        const AtlasSize sheet = layout.atlas.sheets[static_cast<std::size_t>(place.sheet)];
        const float sheetWidth = static_cast<float>(sheet.width);
        const float sheetHeight = static_cast<float>(sheet.height);
        sprite.width = static_cast<float>(picture.width);
        sprite.height = static_cast<float>(picture.height);
        if (what.tile < 0) {
            sprite.sheet = place.sheet;
            sprite.u0 = static_cast<float>(place.x) / sheetWidth;
            sprite.v0 = static_cast<float>(place.y) / sheetHeight;
            sprite.u1 = static_cast<float>(place.x + picture.width) / sheetWidth;
            sprite.v1 = static_cast<float>(place.y + picture.height) / sheetHeight;
            continue;
        }
        // A picture's tiles come one after the other; it is drawn when all
        // of them found room.
        const TileRow& row = picture.tiles[static_cast<std::size_t>(what.tile)];
        // Rows are visited in order, so row 0 marks where the run starts: with 5 quads already
        // stored, firstTile is 5. Each quad carries its own sheet, as the rows of one picture may
        // land on different ones.
        if (what.tile == 0) {
            sprite.tiled = true;
            sprite.firstTile = static_cast<int>(layout.tileQuads.size());
            sprite.sheet = place.sheet;
        }
        layout.tileQuads.push_back(
            {static_cast<float>(row.x), static_cast<float>(row.y), static_cast<float>(row.width),
             static_cast<float>(row.height), static_cast<float>(place.x) / sheetWidth,
             static_cast<float>(place.y) / sheetHeight,
             static_cast<float>(place.x + row.width) / sheetWidth,
             static_cast<float>(place.y + row.height) / sheetHeight, place.sheet, row.opaque});
        ++sprite.tileCount;
    }
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        Sprite& sprite = layout.sprites[handle];
        // A picture of 3 rows with only 2 placed has tileCount 2 and is blanked here, so that it
        // is never drawn with a gap.
        if (isTiled(pictures[handle]) &&
            (!sprite.tiled ||
             sprite.tileCount != static_cast<int>(pictures[handle].tiles.size()))) {
            sprite = Sprite{};
        }
    }
    layout.white.clear();
    for (const AtlasSize& sheet : layout.atlas.sheets) {
        // Half the block's side, measured from the sheet's 0,0 corner, is divided by each sheet's
        // own size, because sheets may differ in size.
        const float centre = static_cast<float>(kAtlasWhiteBlock) / 2.0f;
        layout.white.push_back(
            {centre / static_cast<float>(sheet.width), centre / static_cast<float>(sheet.height)});
    }
}

}  // namespace varkelo
