#include "platform/sdl/PageUpload.h"

#include <epoxy/gl.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace varkelo {

namespace {

// Writes one rectangle of a picture on the bound page at its placement, then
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

void uploadPages(std::vector<KeptPicture>& pictures, const PageLayout& layout,
                 std::vector<unsigned>& pageTextures)
{
    if (!pageTextures.empty()) {
        glDeleteTextures(static_cast<GLsizei>(pageTextures.size()), pageTextures.data());
    }
    pageTextures.assign(layout.atlas.pages.size(), 0);
    glGenTextures(static_cast<GLsizei>(pageTextures.size()), pageTextures.data());

    // Only the pictures, their borders and the white block are written:
    // nothing ever samples the rest of a page.
    static const std::uint8_t kWhite[kAtlasWhiteBlock * kAtlasWhiteBlock * 4] = {
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    for (std::size_t page = 0; page < layout.atlas.pages.size(); ++page) {
        const int pageWidth = layout.atlas.pages[page].width;
        const int pageHeight = layout.atlas.pages[page].height;
        glBindTexture(GL_TEXTURE_2D, pageTextures[page]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, pageWidth, pageHeight, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, nullptr);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kAtlasWhiteBlock, kAtlasWhiteBlock, GL_RGBA,
                        GL_UNSIGNED_BYTE, kWhite);
        for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
            const AtlasPlacement& place = layout.atlas.placements[entry];
            const KeptPicture& picture =
                pictures[static_cast<std::size_t>(layout.entries[entry].handle)];
            if (place.page != static_cast<int>(page) || picture.onPage) {
                continue;
            }
            writeWithBorder(place, picture, layout.entries[entry].tile);
        }
    }
    // What found room lives on the pages now. The decoded pictures were
    // large: give their memory back to the system.
    std::vector<bool> placed(pictures.size(), true);
    for (std::size_t entry = 0; entry < layout.entries.size(); ++entry) {
        if (layout.atlas.placements[entry].page < 0) {
            placed[static_cast<std::size_t>(layout.entries[entry].handle)] = false;
        }
    }
    for (std::size_t handle = 0; handle < pictures.size(); ++handle) {
        if (pictures[handle].width > 0 && placed[handle]) {
            std::vector<std::uint8_t>().swap(pictures[handle].rgba);
            pictures[handle].onPage = true;
        }
    }
#ifdef __GLIBC__
    // glibc keeps freed memory for itself unless asked to give it back.
    malloc_trim(0);
#endif
}

}  // namespace varkelo
