// The one place that compiles the PNG writer.
#include <filesystem>
#include <stdexcept>

#include "Canvas.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO_FOPEN_WIDE
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace assetgen {

// Saves the canvas as 8-bit RGBA and throws if the file cannot be written, so a failed picture
// stops the caller.
void writePng(const std::string& path, const Canvas& canvas)
{
    // The PNG library opens the file but creates no folders, so they have to exist first.
    makeFolders(std::filesystem::path(path).parent_path().string());
    // Fully transparent pixels are stored as zero so that nothing hidden varies.
    std::vector<unsigned char> bytes;
    bytes.reserve(canvas.pixels().size() * 4);
    for (const Colour& c : canvas.pixels()) {
        const bool visible = c.a != 0;
        bytes.push_back(visible ? c.r : 0);
        bytes.push_back(visible ? c.g : 0);
        bytes.push_back(visible ? c.b : 0);
        bytes.push_back(c.a);
    }
    // This is a global setting of the library, so it must be set before the call below.
    stbi_write_png_compression_level = 9;
    // The last argument is the row stride in bytes: four per pixel with no padding, matching how
    // bytes was filled. A zero return means failure.
    if (stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, bytes.data(),
                       canvas.width() * 4) == 0) {
        throw std::runtime_error("cannot write " + path);
    }
}

}  // namespace assetgen
