#pragma once

#include <vector>

#include "platform/atlas/PageLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// Makes one sRGB texture for every page of the layout, in place of those in
// pageTextures, and writes on each its white block and every picture that is
// not on the pages yet, with its border. Then every picture that found room
// lives on the pages alone: its kept texels are let go of, and the memory
// goes back to the system. Needs the OpenGL context current.
void uploadPages(std::vector<KeptPicture>& pictures, const PageLayout& layout,
                 std::vector<unsigned>& pageTextures);

}  // namespace varkelo
