#include "app/Program.h"
#include "platform/sdl/SdlPlatform.h"

int main(int argc, char** argv)
{
    varkelo::SdlPlatform platform;
    return varkelo::runProgram(platform, argc, argv);
}
