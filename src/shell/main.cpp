#include "app/Assets.h"
#include "platform/sdl/ResourceFolder.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/StopSignals.h"
#include "shell/Program.h"

#ifdef _WIN32
// On Windows SDL's own entry point hands the command line over in UTF-8.
#include <SDL_main.h>
#endif

int main(int argc, char** argv)
{
    // A closed terminal or a quit key ends the run cleanly, as SIGTERM does.
    varkelo::endOnHangUpAsOnStop();
    // The command line, and a recording to play back, are read where the
    // game was started, before it changes into the folder of its Resources/.
    varkelo::ProgramOptions options;
    if (const int exitCode = varkelo::readCommandLine(argc, argv, options); exitCode >= 0) {
        return exitCode;
    }
    varkelo::enterResourceFolder();
    varkelo::SdlPlatform platform;
    // Decoded while the window and its OpenGL context are being made.
    platform.decodePicturesAhead(varkelo::picturePaths());
    return varkelo::runProgram(platform, options);
}
