#include "platform/sdl/ResourceFolder.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/sdl/StopSignals.h"
#include "shell/Program.h"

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
    return varkelo::runProgram(platform, options);
}
