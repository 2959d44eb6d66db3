// The game as a web page: runs one after another, each recorded into the
// browser's storage as on the desktop, and a recording dropped on the page
// played back as "varkelo --play" does, after which play goes on.
#include <emscripten/emscripten.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "platform/system/ResourceFolder.h"
#include "platform/window/BrowserPage.h"
#include "platform/window/SdlPlatform.h"
#include "shell/CrashFlush.h"
#include "shell/DailyRun.h"
#include "shell/GameRun.h"
#include "shell/Playback.h"
#include "shell/Program.h"
#include "shell/Recorder.h"
#include "shell/Version.h"

namespace {

// The dropped recording to play once the current run has ended, and its path.
std::unique_ptr<varkelo::ProgramOptions> nextPlayback;
std::string nextPath;
// The recorder of the run in the window, while there is one.
varkelo::Recorder* runRecorder = nullptr;

// Reads and checks a dropped recording with the desktop's command line: a
// damaged one is said (on standard error, which the page shows) and refused.
// The file is read whole: the page's copy goes.
bool acceptDroppedRecording(const char* path)
{
    auto options = std::make_unique<varkelo::ProgramOptions>();
    std::string program = "varkelo";
    std::string option = "--play";
    std::string file = path;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    const bool accepted =
        varkelo::readCommandLine(3, argv, *options) == -1 && options->playback != nullptr;
    std::remove(path);
    if (!accepted) {
        return false;
    }
    nextPlayback = std::move(options);
    nextPath = file;
    return true;
}

// A run as the desktop's, recorded, except that a run which never leaves
// the title keeps no recording: every visit to the page starts a run, and
// most visits leave again from the title.
void runRecordedGame(varkelo::Platform& platform)
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::int64_t nowMillis =
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    // The page opened as ?daily plays the day's run, as varkelo --daily.
    const bool daily = EM_ASM_INT({ return Module.varkeloDaily ? 1 : 0; }) != 0;
    const std::string day = daily ? varkelo::utcDate(nowMillis / 1000) : std::string();
    const unsigned int seed =
        daily ? varkelo::dailySeed(day) : static_cast<unsigned int>(std::time(nullptr));
    const auto recorder = std::make_unique<varkelo::Recorder>();
    recorder->keepOnlyGames();
    recorder->start(varkelo::recordingFolder(), seed, varkelo::gameVersion(), nowMillis, day);
    runRecorder = recorder.get();
    varkelo::runGame(platform, seed, recorder.get());
    runRecorder = nullptr;
}

// Plays a recording back and says in the page how that ended: at its end, at
// a mismatch (with the frame), stopped by Escape, or by the next recording.
// Paths are the page's own: it names each file as the player did.
void runDroppedPlayback(varkelo::Platform& platform, const std::string& path,
                        const varkelo::Recording& recording)
{
    varkelo::PlaybackEnd end;
    varkelo::runPlayback(platform, recording, &end);
    std::string said = path;
    if (end.mismatch) {
        said += ": " + end.message;
    } else if (end.frame >= recording.endFrame) {
        said += " played to its end at frame " + std::to_string(end.frame) +
                ", matching this game throughout";
    } else {
        said += " stopped at frame " + std::to_string(end.frame) + " of " +
                std::to_string(recording.endFrame);
        if (nextPlayback) {
            said += ": " + nextPath + " plays instead";
        }
    }
    varkelo::web::showMessage(said.c_str());
}

}  // namespace

// The page calls this when it is hidden or closed, before it keeps the
// recordings folder: the run's recording, written out to its last frame, ends
// where the run did even if the page never comes back.
extern "C" EMSCRIPTEN_KEEPALIVE void varkeloWriteOutRecording()
{
    varkelo::writeOutRecording();
}

// The recording the page neither keeps nor lists: the running one while its
// run is still on the title (empty when there is none).
extern "C" EMSCRIPTEN_KEEPALIVE const char* varkeloUnkeptRecording()
{
    const bool unkept =
        runRecorder != nullptr && runRecorder->active() && !runRecorder->reachedGame();
    return unkept ? runRecorder->path() : "";
}

int main()
{
    varkelo::enterResourceFolder();
    varkelo::SdlPlatform platform;
    varkelo::web::setDroppedRecordingHandler(&acceptDroppedRecording);
    for (;;) {
        if (nextPlayback) {
            const std::unique_ptr<varkelo::ProgramOptions> options = std::move(nextPlayback);
            const std::string path = nextPath;
            runDroppedPlayback(platform, path, *options->playback);
        } else {
            runRecordedGame(platform);
        }
        varkelo::web::waitUntilEscapeIsUp();
    }
}
