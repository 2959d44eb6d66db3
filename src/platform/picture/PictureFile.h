#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varkelo {

// A picture file decoded to 8-bit RGBA, rows from the top.
struct DecodedPicture {
    std::vector<std::uint8_t> rgba;
    int width = 0;
    int height = 0;
};

// Decodes a PNG of at most kMaxPictureSide on each side; false with a message
// when the file is missing, not such a PNG or undecodable.
bool decodePicture(const char* path, DecodedPicture& picture, std::string& error);

// Writes 8-bit RGBA, rows from the top, as a PNG file.
bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                  std::string& error);

}  // namespace varkelo
