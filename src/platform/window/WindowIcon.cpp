/*
 * Decodes the first usable icon file and hands its pixels to SDL.
 */
#include "platform/window/WindowIcon.h"

#include <SDL.h>

#include <string>

#include "platform/LoadFailure.h"
#include "platform/picture/PictureFile.h"

namespace varkelo {

void setWindowIcon(SDL_Window* window)
{
    for (const char* path : kWindowIconPaths) {
        DecodedPicture picture;
        std::string error;
        if (!isReadableFile(path) || !decodePicture(path, picture, error)) {
            continue;
        }
        // The surface borrows the picture's pixels, so it must be freed before picture goes; 64
        // pixels make a 256-byte row.
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormatFrom(picture.rgba.data(), picture.width, picture.height,
                                               32, picture.width * 4, SDL_PIXELFORMAT_RGBA32);
        if (surface != nullptr) {
            SDL_SetWindowIcon(window, surface);
            SDL_FreeSurface(surface);
        }
        // One decoded picture ends the search, even if no surface was made.
        return;
    }
}

}  // namespace varkelo
