// Every kind of PNG a picture may be saved as decodes to the same 8-bit RGBA:
// each colour type, bit depth, transparency and interlacing.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "TempFiles.h"
#include "platform/picture/PictureFile.h"

namespace varkelo {
namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 2;

// One pixel of the test picture.
struct Pixel {
    std::uint8_t r, g, b, a;
};

struct PngKind {
    const char* what;
    int colourType;
    int bitDepth;
    bool interlaced = false;
};

// The picture's eight pixels as written for each kind, and what each must
// decode to. For the grey kinds the grey level is r; a transparent colour
// (tRNS) is the pixel with alpha 0.
const Pixel kGreys[kWidth * kHeight] = {
    {0, 0, 0, 255},       {85, 85, 85, 255},  {170, 170, 170, 0}, {255, 255, 255, 255},
    {255, 255, 255, 255}, {170, 170, 170, 0}, {85, 85, 85, 255},  {0, 0, 0, 255},
};
const Pixel kColours[kWidth * kHeight] = {
    {255, 0, 0, 255},   {0, 255, 0, 255}, {0, 0, 255, 0},     {255, 255, 0, 255},
    {0, 255, 255, 128}, {0, 0, 255, 0},   {255, 0, 255, 255}, {10, 20, 30, 255},
};

bool isGrey(int colourType)
{
    return (colourType & PNG_COLOR_MASK_COLOR) == 0;
}

// Writes the picture as that kind of PNG.
bool writeKind(const std::string& path, const PngKind& kind)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, kind.bitDepth, kind.colourType,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    const bool grey = isGrey(kind.colourType);
    const Pixel* pixels = grey ? kGreys : kColours;
    const bool hasAlpha = (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0;
    const bool palette = kind.colourType == PNG_COLOR_TYPE_PALETTE;
    const int top = (1 << kind.bitDepth) - 1;
    // The sample written for an 8-bit level, at the kind's depth.
    auto sample = [&](std::uint8_t level) { return level * top / 255; };
    if (palette) {
        png_color colours[kWidth * kHeight];
        png_byte alphas[kWidth * kHeight];
        for (int i = 0; i < kWidth * kHeight; ++i) {
            colours[i] = {pixels[i].r, pixels[i].g, pixels[i].b};
            alphas[i] = pixels[i].a;
        }
        png_set_PLTE(png, info, colours, kWidth * kHeight);
        png_set_tRNS(png, info, alphas, kWidth * kHeight, nullptr);
    } else if (!hasAlpha) {
        // The one transparent colour of the picture: pixel 2.
        png_color_16 key = {};
        key.gray = static_cast<png_uint_16>(sample(pixels[2].r));
        key.red = static_cast<png_uint_16>(sample(pixels[2].r));
        key.green = static_cast<png_uint_16>(sample(pixels[2].g));
        key.blue = static_cast<png_uint_16>(sample(pixels[2].b));
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    png_write_info(png, info);
    // Samples as a bit stream, most significant first, rows padded to a byte.
    std::vector<std::vector<png_byte>> rows(kHeight);
    for (int y = 0; y < kHeight; ++y) {
        std::vector<int> samples;
        for (int x = 0; x < kWidth; ++x) {
            const int i = y * kWidth + x;
            const Pixel& p = pixels[i];
            if (palette) {
                samples.push_back(i);
            } else if (grey) {
                samples.push_back(sample(p.r));
            } else {
                samples.insert(samples.end(), {sample(p.r), sample(p.g), sample(p.b)});
            }
            if (hasAlpha) {
                samples.push_back(sample(p.a));
            }
        }
        std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
        row.assign((samples.size() * static_cast<std::size_t>(kind.bitDepth) + 7) / 8, 0);
        std::size_t bit = 0;
        for (const int value : samples) {
            for (int b = kind.bitDepth - 1; b >= 0; --b, ++bit) {
                if ((value >> b) & 1) {
                    row[bit / 8] = static_cast<png_byte>(row[bit / 8] | (0x80 >> (bit % 8)));
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    for (auto& row : rows) {
        pointers.push_back(row.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

TEST(PictureFile, EveryColourTypeDecodesToTheSameRgba)
{
    const PngKind kKinds[] = {
        {"grey, 1 bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey, 2 bits", PNG_COLOR_TYPE_GRAY, 2},
        {"grey, 4 bits", PNG_COLOR_TYPE_GRAY, 4},
        {"grey", PNG_COLOR_TYPE_GRAY, 8},
        {"grey, 16 bits", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey and alpha, 16 bits", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"RGB", PNG_COLOR_TYPE_RGB, 8},
        {"RGB, 16 bits", PNG_COLOR_TYPE_RGB, 16},
        {"RGBA", PNG_COLOR_TYPE_RGBA, 8},
        {"RGBA, 16 bits", PNG_COLOR_TYPE_RGBA, 16},
        {"RGBA, interlaced", PNG_COLOR_TYPE_RGBA, 8, true},
        {"palette, 4 bits", PNG_COLOR_TYPE_PALETTE, 4},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8},
        {"palette, interlaced", PNG_COLOR_TYPE_PALETTE, 8, true},
    };
    test::TempFolder folder("varkelo-png-kinds");
    for (const PngKind& kind : kKinds) {
        SCOPED_TRACE(kind.what);
        const std::string path = folder.file("picture.png");
        ASSERT_TRUE(writeKind(path, kind));
        DecodedPicture picture;
        std::string error;
        ASSERT_TRUE(decodePicture(path.c_str(), picture, error)) << error;
        ASSERT_EQ(picture.width, kWidth);
        ASSERT_EQ(picture.height, kHeight);
        const bool grey = isGrey(kind.colourType);
        const Pixel* pixels = grey ? kGreys : kColours;
        // A 1-bit grey has only black and white: its levels are rounded down.
        const int top = (1 << std::min(kind.bitDepth, 8)) - 1;
        std::vector<std::uint8_t> expected;
        for (int i = 0; i < kWidth * kHeight; ++i) {
            const Pixel& p = pixels[i];
            auto level = [&](std::uint8_t value) {
                return kind.colourType == PNG_COLOR_TYPE_PALETTE
                           ? value
                           : static_cast<std::uint8_t>(value * top / 255 * 255 / top);
            };
            // A kind without an alpha channel keeps only the transparent colour's alpha.
            const bool alphaChannel = (kind.colourType & PNG_COLOR_MASK_ALPHA) != 0 ||
                                      kind.colourType == PNG_COLOR_TYPE_PALETTE;
            std::uint8_t alpha = alphaChannel ? level(p.a) : (p.a == 0 ? 0 : 255);
            if (!alphaChannel && kind.bitDepth == 1 && level(p.r) == level(pixels[2].r)) {
                alpha = 0;  // at one bit, another pixel has the transparent level too
            }
            expected.insert(expected.end(), {level(p.r), level(p.g), level(p.b), alpha});
        }
        EXPECT_EQ(picture.rgba, expected);
    }
}

}  // namespace
}  // namespace varkelo
