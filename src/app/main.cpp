#include "app/Game.h"
#include "platform/sdl/SdlPlatform.h"

int main()
{
    varkelo::SdlPlatform platform;
    return varkelo::runGame(platform);
}
