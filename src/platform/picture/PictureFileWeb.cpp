// The browser's picture files: read and written with stb_image, in place of
// libpng, which the browser build has no port of.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC

#include <cstring>

#include "platform/PictureHeader.h"
#include "platform/picture/PictureFile.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace varkelo {

// The picture is filled only after the decode has succeeded, so a false return leaves the caller's
// picture as it was and sets only the error.
bool decodePicture(const char* path, DecodedPicture& picture, std::string& error)
{
    // The size test runs before stb_image decodes anything, so a picture beyond the limit costs no
    // pixel memory.
    if (!hasLoadablePictureSize(path)) {
        error = std::string(path) + ": not a PNG of at most " + std::to_string(kMaxPictureSide) +
                " x " + std::to_string(kMaxPictureSide) + " pixels";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    // The final 4 asks for RGBA whatever the file holds; channels receives the file's own count
    // and is not used further.
    stbi_uc* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        error = std::string(path) + ": " + stbi_failure_reason();
        return false;
    }
    picture.width = width;
    picture.height = height;
    // The sizes are widened before they are multiplied, so the byte count is not worked out in
    // int: 640 x 480 gives 1,228,800 bytes. The pixels are copied because stb_image's buffer has
    // to go back through stbi_image_free.
    picture.rgba.assign(
        pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return true;
}

bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                  std::string& error)
{
    // The last argument is the distance between rows in bytes, so the rows must follow each other
    // without gaps.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4) == 0) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace varkelo
