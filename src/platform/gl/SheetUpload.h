#pragma once

#include <vector>

#include "platform/atlas/SheetLayout.h"
#include "platform/picture/PictureTiles.h"

namespace varkelo {

// Makes one sRGB texture for every sheet of the layout, in place of those in
// sheetTextures, and writes on each its white block and every picture that is
// not on the sheets yet, with its border. Then every picture that found room
// lives on the sheets alone: its kept texels are let go of, and the memory
// goes back to the system. Needs the OpenGL context current.
void uploadSheets(std::vector<KeptPicture>& pictures, const SheetLayout& layout,
                  std::vector<unsigned>& sheetTextures);

}  // namespace varkelo
