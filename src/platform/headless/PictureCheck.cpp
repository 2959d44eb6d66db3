// The one place that compiles the PNG reader of the headless platform.
#include "platform/headless/PictureCheck.h"

#include "platform/PictureHeader.h"

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_FOPEN_WIDE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace varkelo {

bool pictureDecodes(const char* path)
{
    int declaredWidth = 0;
    int declaredHeight = 0;
    if (!hasLoadablePictureSize(path) || !readPngSize(path, declaredWidth, declaredHeight)) {
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    stbi_uc* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (pixels == nullptr) {
        return false;
    }
    stbi_image_free(pixels);
    return width == declaredWidth && height == declaredHeight;
}

}  // namespace varkelo
