// The game's one PNG reader and writer, for the window, the headless
// backend's checks and the replay tool alike, on the desktop, on Windows and
// in the browser: libpng.
#include "platform/picture/PictureFile.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

#include "platform/picture/PictureHeader.h"

namespace varkelo {

namespace {

// Where libpng's complaint about a broken file is kept: it is said in the
// error, not printed.
struct PngTrouble {
    char message[256] = {};
};

void onPngError(png_structp png, png_const_charp message)
{
    auto* trouble = static_cast<PngTrouble*>(png_get_error_ptr(png));
    std::snprintf(trouble->message, sizeof trouble->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Decodes an open PNG file to 8-bit RGBA straight into `rgba`, which is
// sized to the picture. Nothing here but trivially destroyed objects: an
// error leaves through longjmp.
bool readPng(std::FILE* file, std::vector<std::uint8_t>& rgba, int& width, int& height,
             PngTrouble& trouble)
{
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, &trouble, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(trouble.message, sizeof trouble.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    png_bytep* volatile rows = nullptr;
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        std::free(rows);
        png_destroy_read_struct(&png, &info, nullptr);
        if (trouble.message[0] == 0) {
            std::snprintf(trouble.message, sizeof trouble.message, "out of memory");
        }
        return false;
    }
#if defined(PNG_IGNORE_ADLER32) && defined(PNG_SET_OPTION_SUPPORTED)
    // Every chunk's CRC is still checked, so a damaged file is refused; the
    // compressed stream's own checksum over the decoded bytes would only
    // guard the same bytes a second time, at a tenth of the decoding time.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_init_io(png, file);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info);
    const png_uint_32 h = png_get_image_height(png, info);
    const int colourType = png_get_color_type(png, info);
    // Every kind of PNG comes out as 8-bit RGBA, its colours untouched: no
    // gamma is applied.
    png_set_strip_16(png);
    png_set_packing(png);
    if (colourType == PNG_COLOR_TYPE_PALETTE) {
        png_set_palette_to_rgb(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) {
        png_set_tRNS_to_alpha(png);
    }
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(png);
    }
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<std::size_t>(w) * 4) {
        png_error(png, "unexpected row size");
    }
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * h));
    if (rows == nullptr) {
        png_error(png, "out of memory");
    }
    for (png_uint_32 y = 0; y < h; ++y) {
        rows[y] = rgba.data() + static_cast<std::size_t>(w) * 4 * y;
    }
    // The picture ends with its image data: what follows is not read.
    png_read_image(png, rows);
    std::free(rows);
    png_destroy_read_struct(&png, &info, nullptr);
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

}  // namespace

bool decodePicture(const char* path, DecodedPicture& picture, std::string& error)
{
    // The size comes from the header before anything is decoded, so that a
    // small file that declares a huge picture is refused at once.
    if (!hasLoadablePictureSize(path)) {
        error = std::string(path) + ": not a PNG of at most " + std::to_string(kMaxPictureSide) +
                " x " + std::to_string(kMaxPictureSide) + " pixels";
        return false;
    }
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        error = std::string(path) + ": cannot be opened";
        return false;
    }
    PngTrouble trouble;
    int width = 0;
    int height = 0;
    const bool read = readPng(file, picture.rgba, width, height, trouble);
    std::fclose(file);
    if (!read) {
        picture.rgba.clear();
        picture.width = picture.height = 0;
        error = std::string(path) + ": " + trouble.message;
        return false;
    }
    picture.width = width;
    picture.height = height;
    return true;
}

namespace {

// Writes 8-bit RGBA rows to an open file as a PNG with libpng's default
// filtering and compression. As readPng, only trivially destroyed objects.
bool writePng(std::FILE* file, const std::uint8_t* rgba, int width, int height, PngTrouble& trouble)
{
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &trouble, onPngError, onPngWarning);
    if (png == nullptr) {
        std::snprintf(trouble.message, sizeof trouble.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        if (trouble.message[0] == 0) {
            std::snprintf(trouble.message, sizeof trouble.message, "out of memory");
        }
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y) {
        png_write_row(png, rgba + stride * static_cast<std::size_t>(y));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                  std::string& error)
{
    if (width <= 0 || height <= 0) {
        error = path + ": no picture to write";
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = path + ": cannot be written";
        return false;
    }
    PngTrouble trouble;
    const bool written = writePng(file, rgba, width, height, trouble);
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = path + ": " + (written ? "cannot be written" : trouble.message);
        std::remove(path.c_str());
        return false;
    }
    return true;
}

}  // namespace varkelo
