#include "platform/gl/SheetUpload.h"

#include "platform/gl/GlCalls.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace varkelo {

namespace {

// Pictures' texels of this size or more go back to the system as soon as
// they are let go of.
constexpr std::size_t kLargeTexels = 256 * 1024;

// Writes one rectangle of a picture on the bound sheet at its placement, then
// its border: each edge row and column once more outside it, and the corner
// texels in the corners.
void writeWithBorder(const AtlasPlacement& place, const KeptPicture& picture, int tile)
{
    const KeptTexels rect = texelsOf(picture, tile);
    const int w = rect.width;
    const int h = rect.height;
    const std::size_t stride = static_cast<std::size_t>(rect.rowLength) * 4;
    const std::uint8_t* texels = picture.rgba.data() + rect.offset;
    const std::uint8_t* lastRow = texels + stride * static_cast<std::size_t>(h - 1);
    auto put = [&](int x, int y, int width, int height, const std::uint8_t* from) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, place.x + x, place.y + y, width, height, GL_RGBA,
                        GL_UNSIGNED_BYTE, from);
    };
    glPixelStorei(GL_UNPACK_ROW_LENGTH, rect.rowLength);
    put(0, 0, w, h, texels);
    put(0, -1, w, 1, texels);
    put(0, h, w, 1, lastRow);
    put(-1, 0, 1, h, texels);
    put(w, 0, 1, h, texels + static_cast<std::size_t>(w - 1) * 4);
    put(-1, -1, 1, 1, texels);
    put(w, -1, 1, 1, texels + static_cast<std::size_t>(w - 1) * 4);
    put(-1, h, 1, 1, lastRow);
    put(w, h, 1, 1, lastRow + static_cast<std::size_t>(w - 1) * 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace

void uploadSheets(std::vector<KeptPicture>& pictures, const SheetLayout& layout,
                  std::vector<unsigned>& sheetTextures)
{
    if (!sheetTextures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(sheetTextures.size()), sheetTextures.data());
    }
    sheetTextures.assign(layout.atlas.sheets.size(), 0);
    glGenTextures(static_cast<GLsizei>(sheetTextures.size()), sheetTextures.data());

    // Only the pictures, their borders and the white block are written:
    // nothing ever samples the rest of a sheet.
    static const std::uint8_t kWhite[kAtlasWhiteBlock * kAtlasWhiteBlock * 4] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // A picture whose every tile finds room lives on the sheets alone once
    // its last tile is written: its texels are let go of at once, so that
    // the pictures' memory and the sheets' never add up.
    std::vector<int> tilesLeft(pictures.size(), 0);
    std::vector<bool> placed(pictures.size(), true);
    for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
        const auto handle = static_cast<std::size_t>(layout.entries[entry].handle);
        if (layout.atlas.placements[entry].sheet < 0) {
            placed[handle] = false;
        } else if (!pictures[handle].onSheet) {
            ++tilesLeft[handle];
        }
    }
    auto letGo = [&](std::size_t handle) {
        if (pictures[handle].width == 0 || !placed[handle] || pictures[handle].onSheet) {
            return;
        }
        const bool large = pictures[handle].rgba.capacity() >= kLargeTexels;
        std::vector<std::uint8_t>().swap(pictures[handle].rgba);
        pictures[handle].onSheet = true;
#ifdef __GLIBC__
        // glibc keeps freed memory for itself unless asked to give it back.
        if (large) {
            malloc_trim(0);
        }
#else
        (void)large;
#endif
    };
    for (std::size_t sheet = 0; sheet < layout.atlas.sheets.size(); ++sheet) {
        const int sheetWidth = layout.atlas.sheets[sheet].width;
        const int sheetHeight = layout.atlas.sheets[sheet].height;
        glBindTexture(GL_TEXTURE_2D, sheetTextures[sheet]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl::texImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, sheetWidth, sheetHeight, 0, GL_RGBA,
                       GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasWhiteBlock, kAtlasWhiteBlock, GL_RGBA,
                        GL_UNSIGNED_BYTE, kWhite);
        for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
            const AtlasPlacement& place = layout.atlas.placements[entry];
            const auto handle = static_cast<std::size_t>(layout.entries[entry].handle);
            if (place.sheet != static_cast<int>(sheet) || pictures[handle].onSheet) {
                continue;
            }
            writeWithBorder(place, pictures[handle], layout.entries[entry].tile);
            if (--tilesLeft[handle] == 0) {
                letGo(handle);
            }
        }
    }
    // Pictures with no tile to write (all of them empty) are on the sheets
    // as well.
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        if (tilesLeft[handle] == 0) {
            letGo(handle);
        }
    }
}

}  // namespace varkelo
