/*
 * Finds a PNG's declared size from the first 24 bytes of the file, and judges from it whether the
 * picture may be loaded.
 */
#include "platform/picture/PictureHeader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace varkelo {

namespace {

// The signature, then the first chunk, which must be the 13-byte header.
constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Signature, chunk length, chunk type, then width and height, which puts the two sides at offsets
// 16 and 20.
constexpr std::size_t kHeaderBytes = 8 + 4 + 4 + 8;

std::uint32_t bigEndian(const unsigned char* bytes)
{
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

}  // namespace

bool readPngSize(const char* path, int& width, int& height)
{
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return false;
    }
    unsigned char bytes[kHeaderBytes];
    const std::size_t got = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // The byte count is tested first, so a short file is refused before unfilled bytes are
    // compared.
    if (got != sizeof bytes || std::memcmp(bytes, kSignature, sizeof kSignature) != 0 ||
        bigEndian(bytes + 8) != 13 || std::memcmp(bytes + 12, "IHDR", 4) != 0) {
        return false;
    }
    const std::uint32_t w = bigEndian(bytes + 16);
    const std::uint32_t h = bigEndian(bytes + 20);
    // Sides beyond 2^31 - 1 are not valid PNG sizes.
    if (w > 0x7fffffffu || h > 0x7fffffffu) {
        return false;
    }
    // The outputs are written only on success; a refused file leaves them as they were.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

// readPngSize lets a side of 0 through, so the lower bound is kept here.
bool hasLoadablePictureSize(const char* path)
{
    int width = 0;
    int height = 0;
    return readPngSize(path, width, height) && width >= 1 && height >= 1 &&
           width <= kMaxPictureSide && height <= kMaxPictureSide;
}

}  // namespace varkelo
