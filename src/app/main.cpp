/*
 * Enters the resource folder first, because the asset paths are relative.
 */
#include "app/Game.h"
#include "platform/sdl/ResourceFolder.h"
#include "platform/sdl/SdlPlatform.h"

int main()
{
    varkelo::enterResourceFolder();
    varkelo::SdlPlatform platform;
    return varkelo::runGame(platform);
}
