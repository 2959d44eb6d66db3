/*
 * Restores the pictures' own texels from the sheet textures, so that the sheets can be replaced.
 * Each sheet is downloaded once into a shared buffer, and the layout entries tell which rectangle
 * belongs to which picture and tile. Pictures whose onSheet flag is not set are passed over.
 */
#include "platform/gl/SheetReadback.h"

#include "platform/gl/GlCalls.h"

#include <cstring>

namespace varkelo {

bool readBackPictures(std::vector<KeptPicture>& pictures, const SheetLayout& layout,
                      const std::vector<unsigned>& sheetTextures)
{
    bool any = false;
    for (const KeptPicture& picture : pictures) {
        any = any || picture.onSheet;
    }
    if (!any) {
        // Leaves before any OpenGL call, so no current context is needed in this case.
        return false;
    }
    for (KeptPicture& picture : pictures) {
        if (picture.onSheet) {
            picture.rgba.assign(packedBytes(picture), 0);
        }
    }
    std::vector<std::uint8_t> texels;
    for (std::size_t sheet = 0; sheet < sheetTextures.size(); ++sheet) {
        const int sheetWidth = layout.atlas.sheets[sheet].width;
        const int sheetHeight = layout.atlas.sheets[sheet].height;
        const std::size_t stride = static_cast<std::size_t>(sheetWidth) * 4;
        // The buffer is reused from sheet to sheet and resized to fit, since getTexImage writes
        // the whole level into it.
        texels.assign(stride * static_cast<std::size_t>(sheetHeight), 0);
        glBindTexture(GL_TEXTURE_2D, sheetTextures[sheet]);
        gl::getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
            KeptPicture& picture = pictures[static_cast<std::size_t>(layout.entries[entry].handle)];
            const AtlasPlacement& place = layout.atlas.placements[entry];
            if (!picture.onSheet || place.sheet != static_cast<int>(sheet)) {
                continue;
            }
            const KeptTexels rect = texelsOf(picture, layout.entries[entry].tile);
            const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
            for (int row = 0; row < rect.height; ++row) {
                // Source and target rows differ in length: the sheet advances by stride, the
                // picture by rowLength texels. With a rowLength of 600, each row of a tile starts
                // 2400 bytes after the last, however narrow the tile is. Only the rectangle is
                // copied, not its border.
                std::memcpy(picture.rgba.data() + rect.offset +
                                static_cast<std::size_t>(rect.rowLength) * 4 *
                                    static_cast<std::size_t>(row),
                            texels.data() + stride * static_cast<std::size_t>(place.y + row) +
                                static_cast<std::size_t>(place.x) * 4,
                            rowBytes);
            }
        }
    }
    for (KeptPicture& picture : pictures) {
        // Clearing this earlier would make the loop above skip tiles on later sheets.
        picture.onSheet = false;
    }
    return true;
}

}  // namespace varkelo
