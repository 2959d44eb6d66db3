#pragma once

#include <vector>

#include "platform/atlas/SheetLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// Before the sheets are laid out anew: gives every picture that lives only on
// the sheets (sheetTextures, one texture per sheet of layout) its kept texels
// back, read from there, and marks none of them on the sheets any more. False,
// touching nothing, when no picture was on them. Needs the OpenGL context
// current when any was.
bool readBackPictures(std::vector<KeptPicture>& pictures, const SheetLayout& layout,
                      const std::vector<unsigned>& sheetTextures);

}  // namespace varkelo
