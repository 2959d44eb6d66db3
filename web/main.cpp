// The game as a web page: runs one after another, each recorded into the
// browser's storage as on the desktop, and a recording dropped on the page
// played back as "varkelo --play" does, after which play goes on.
#include <emscripten/emscripten.h>

#include <memory>
#include <string>

#include "platform/sdl/ResourceFolder.h"
#include "platform/sdl/SdlPlatform.h"
#include "platform/web/WebPage.h"
#include "shell/CrashFlush.h"
#include "shell/Program.h"

namespace {

// The dropped recording to play once the current run has ended.
std::unique_ptr<varkelo::ProgramOptions> nextPlayback;

// Reads and checks a dropped recording with the desktop's command line: a
// damaged one is said (on standard error, which the page shows) and refused.
bool acceptDroppedRecording(const char* path)
{
    auto options = std::make_unique<varkelo::ProgramOptions>();
    std::string program = "varkelo";
    std::string option = "--play";
    std::string file = path;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    if (varkelo::readCommandLine(3, argv, *options) != -1 || !options->playback) {
        return false;
    }
    nextPlayback = std::move(options);
    return true;
}

}  // namespace

// The page calls this when it is hidden or closed, before it keeps the
// recordings folder: the run's recording, written out to its last frame, ends
// where the run did even if the page never comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void varkeloWriteOutRecording()
{
    varkelo::writeOutRecording();
}

int main()
{
    varkelo::enterResourceFolder();
    varkelo::SdlPlatform platform;
    varkelo::web::setDroppedRecordingHandler(&acceptDroppedRecording);
    for (;;) {
        const std::unique_ptr<varkelo::ProgramOptions> options =
            nextPlayback ? std::move(nextPlayback) : std::make_unique<varkelo::ProgramOptions>();
        // The page opened as ?daily plays the day's run, as varkelo --daily.
        options->daily = EM_ASM_INT({ return Module.varkeloDaily ? 1 : 0; }) != 0;
        const int exitCode = varkelo::runProgram(platform, *options);
        varkelo::web::waitUntilEscapeIsUp();
        if (options->playback) {
            varkelo::web::showMessage(exitCode == 0 ? "the recording played to its end"
                                                    : "the recording does not match this game");
        }
    }
}
