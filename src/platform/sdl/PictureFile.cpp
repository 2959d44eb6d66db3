#include "platform/sdl/PictureFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>

#include "platform/PictureHeader.h"
#include "platform/sdl/QuietStderr.h"

namespace varkelo {

bool decodePicture(const char* path, DecodedPicture& picture, std::string& error)
{
    // The size comes from the header before anything is decoded, so that a
    // small file that declares a huge picture is refused at once.
    if (!hasLoadablePictureSize(path)) {
        error = std::string(path) + ": not a PNG of at most " + std::to_string(kMaxPictureSide) +
                " x " + std::to_string(kMaxPictureSide) + " pixels";
        return false;
    }
    SDL_Surface* loaded = nullptr;
    {
        // The PNG library prints its own line about a broken file; the
        // error says the same, and the load failure says what it comes to.
        const QuietStderr quiet;
        loaded = IMG_Load(path);
    }
    if (loaded == nullptr) {
        error = std::string(path) + ": " + IMG_GetError();
        return false;
    }
    // Most pictures decode as RGBA already: copy those out as they are.
    SDL_Surface* converted = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
    }
    if (converted == nullptr) {
        error = std::string(path) + ": " + SDL_GetError();
        return false;
    }
    picture.width = converted->w;
    picture.height = converted->h;
    const std::size_t rowBytes = static_cast<std::size_t>(converted->w) * 4;
    picture.rgba.resize(rowBytes * static_cast<std::size_t>(converted->h));
    SDL_LockSurface(converted);
    for (int row = 0; row < converted->h; ++row) {
        std::memcpy(picture.rgba.data() + rowBytes * static_cast<std::size_t>(row),
                    static_cast<const std::uint8_t*>(converted->pixels) +
                        static_cast<std::size_t>(converted->pitch) * static_cast<std::size_t>(row),
                    rowBytes);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return true;
}

bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height,
                  std::string& error)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(rgba), width, height, 32, width * 4, SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        error = SDL_GetError();
        return false;
    }
    const int written = IMG_SavePNG(surface, path.c_str());
    SDL_FreeSurface(surface);
    if (written != 0) {
        error = path + ": " + IMG_GetError();
        return false;
    }
    return true;
}

}  // namespace varkelo
