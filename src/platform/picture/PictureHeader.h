#pragma once

namespace varkelo {

// The largest picture side the game takes; its own pictures are far smaller.
constexpr int kMaxPictureSide = 4096;

// Reads the width and height that a PNG file declares in its header, without
// decoding anything; false when the file is not a PNG.
bool readPngSize(const char* path, int& width, int& height);

// True when the file is a PNG that declares a size of at least 1 x 1 and at
// most kMaxPictureSide on each side.
bool hasLoadablePictureSize(const char* path);

}  // namespace varkelo
