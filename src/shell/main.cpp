#include "app/Assets.h"
#include "platform/system/ResourceFolder.h"
#include "platform/system/StopSignals.h"
#include "platform/window/SdlPlatform.h"
#include "shell/Program.h"
#include "shell/SubmitRun.h"

#include <cstring>

// On Windows SDL's own entry point hands the command line over in UTF-8;
// elsewhere this header changes nothing.
#include <SDL_main.h>

int main(int argc, char** argv)
{
    // A closed terminal or a quit key ends the run cleanly, as SIGTERM does.
    varkelo::endOnHangUpAsOnStop();
    // The command line, and a recording to play back, are read where the
    // game was started, before it changes into the folder of its Resources/.
    // Sending a recording to a hall of fame needs no window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--submit") == 0) {
            return varkelo::submitRun(argc, argv);
        }
    }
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
