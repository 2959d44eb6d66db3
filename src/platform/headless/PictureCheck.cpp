#include "platform/headless/PictureCheck.h"

#include <string>

#include "platform/picture/PictureFile.h"

namespace varkelo {

bool pictureDecodes(const char* path)
{
    // The window's own reader, so that the headless backend takes exactly the
    // pictures the window takes.
    DecodedPicture picture;
    std::string error;
    return decodePicture(path, picture, error);
}

}  // namespace varkelo
