#pragma once

#include <vector>

#include "platform/atlas/PageLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// Before the pages are laid out anew: gives every picture that lives only on
// the pages (pageTextures, one texture per page of layout) its kept texels
// back, read from there, and marks none of them on the pages any more. False,
// touching nothing, when no picture was on them. Needs the OpenGL context
// current when any was.
bool readBackPictures(std::vector<KeptPicture>& pictures, const PageLayout& layout,
                      const std::vector<unsigned>& pageTextures);

}  // namespace varkelo
