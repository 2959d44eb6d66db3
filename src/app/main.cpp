#include "app/Program.h"
#include "platform/sdl/SdlPlatform.h"

int main(int argc, char** argv)
{
    varkelo::ProgramOptions options;
    if (const int exitCode = varkelo::readCommandLine(argc, argv, options); exitCode >= 0) {
        return exitCode;
    }
    varkelo::SdlPlatform platform;
    return varkelo::runProgram(platform, options);
}
