#pragma once

namespace varkelo {

// True when the file is a PNG that the window's loader would take: its
// header declares at most kMaxPictureSide on each side, and its image data
// decodes completely to that size.
bool pictureDecodes(const char* path);

}  // namespace varkelo
