/*
 * Copies pictures from the page textures back into their own memory. It first sizes a buffer for
 * each picture on the pages, then reads one whole page at a time and cuts out the rectangles
 * placed there. The onPage flags choose the pictures and are cleared only at the end.
 */
#include "platform/gl/PageReadback.h"

#include "platform/gl/GlCalls.h"

#include <cstring>

namespace varkelo {

bool readBackPictures(std::vector<KeptPicture>& pictures, const PageLayout& layout,
                      const std::vector<unsigned>& pageTextures)
{
    bool any = false;
    for (const KeptPicture& picture : pictures) {
        any = any || picture.onPage;
    }
    if (!any) {
        return false;
    }
    for (KeptPicture& picture : pictures) {
        if (picture.onPage) {
            // The buffer must have its full size before the copying below, which writes through
            // raw pointers at tile offsets.
            picture.rgba.assign(packedBytes(picture), 0);
        }
    }
    std::vector<std::uint8_t> texels;
    for (std::size_t page = 0; page < pageTextures.size(); ++page) {
        const int pageWidth = layout.atlas.pages[page].width;
        const int pageHeight = layout.atlas.pages[page].height;
        const std::size_t stride = static_cast<std::size_t>(pageWidth) * 4;
        texels.assign(stride * static_cast<std::size_t>(pageHeight), 0);
        glBindTexture(GL_TEXTURE_2D, pageTextures[page]);
        gl::getTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
            KeptPicture& picture = pictures[static_cast<std::size_t>(layout.entries[entry].handle)];
            const AtlasPlacement& place = layout.atlas.placements[entry];
            // Pictures not on the pages still hold their own texels, which must not be
            // overwritten.
            if (!picture.onPage || place.page != static_cast<int>(page)) {
                continue;
            }
            const KeptTexels rect = texelsOf(picture, layout.entries[entry].tile);
            const std::size_t rowBytes = static_cast<std::size_t>(rect.width) * 4;
            for (int row = 0; row < rect.height; ++row) {
                // Offsets are in bytes, four per texel: on a page 1024 wide, the texel at x 10, y
                // 3 starts at 3 * 4096 + 40 = 12328.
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
        // Cleared after the last page, because the tiles of one picture may lie on different
        // pages.
        picture.onPage = false;
    }
    return true;
}

}  // namespace varkelo
