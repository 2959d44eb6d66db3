/*
 * Turns the command line into options, then runs what they ask for: a playback, or a new game with
 * or without a recorder. readCommandLine comes first and also reads and checks the file to play,
 * so runProgram is handed a parsed Recording and needs no file name.
 */
#include "shell/Program.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "app/Game.h"
#include "shell/GameRun.h"
#include "shell/KeyScript.h"
#include "shell/Playback.h"
#include "shell/Recorder.h"
#include "shell/Version.h"

namespace varkelo {

namespace {

constexpr const char* kUsage =
    "usage: varkelo [--no-record | --play FILE]\n"
    "  (no option)     play; the run is recorded\n"
    "  --no-record     play without recording the run\n"
    "  --play FILE     play a recording back: Escape stops, P pauses, F held runs 4x\n";

// Reads and checks the recording; false after saying what is wrong with it.
bool readRecording(const std::string& file, Recording& recording)
{
    const std::string name = shownLine(file);
    std::string text;
    std::string error;
    // Only a named file: standard input is no recording ("-" is a file's name).
    if (!readScriptFile(file == "-" ? "./-" : file, text, error)) {
        std::fprintf(stderr, "varkelo: cannot read the recording %s: %s\n", name.c_str(),
                     error.c_str());
        return false;
    }
    if (!parseRecording(text, recording, error)) {
        std::fprintf(stderr, "varkelo: %s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    // parseRecording also accepts a plain key script, which has no header to take a seed from, so
    // that case is refused here.
    if (!recording.isRecording) {
        std::fprintf(stderr,
                     "varkelo: %s: bad recording line 1 (no '# varkelo-recording' header: a key "
                     "script, not a recording)\n",
                     name.c_str());
        return false;
    }
    // A cut-off recording is still played, up to its last complete line; neither this note nor the
    // version notice after it changes the result.
    if (recording.cutOff) {
        std::fprintf(stderr, "varkelo: %s: %s\n", name.c_str(), cutOffNote(recording).c_str());
    }
    std::fputs(otherVersionNotice("varkelo", file, recording).c_str(), stderr);
    return true;
}

}  // namespace

// Returns an exit code when the program is to stop here, 0 after --help and 2 for a refused option
// or recording, or -1 when the options are ready for runProgram.
int readCommandLine(int argc, char** argv, ProgramOptions& options)
{
    // The whole command line is read before anything is done: a bad option
    // is refused even beside --help, as the replay tool refuses it.
    bool help = false;
    const char* playFile = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--no-record") {
            options.record = false;
        } else if (option == "--play" && i + 1 < argc) {
            // Takes the next argument whatever it looks like, so "--play --help" names a file
            // called --help. Of several --play options the last file counts. With --play as the
            // very last argument this branch is skipped, and the else below reports the missing
            // file.
            playFile = argv[++i];
        } else if (option == "--help") {
            help = true;
        } else {
            std::fprintf(stderr, "varkelo: %s: %s\n",
                         option == "--play" ? "option --play needs a file" : "unknown option",
                         shownLine(option).c_str());
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (help) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (playFile != nullptr) {
        options.playback = std::make_unique<Recording>();
        if (!readRecording(playFile, *options.playback)) {
            return 2;
        }
    }
    return -1;
}

int runProgram(Platform& platform, const ProgramOptions& options)
{
    // Tested first, so options.record has no effect beside a playback, and a playback is not
    // itself recorded.
    if (options.playback) {
        return runPlayback(platform, *options.playback);
    }
    // The clock counts whole seconds here, so two games started within the same second get the
    // same seed.
    const unsigned int seed = static_cast<unsigned int>(std::time(nullptr));
    if (!options.record) {
        return runGame(platform, seed, nullptr);
    }
    // The recorder and start are passed as plain pointers and stay owned here; both live until
    // runGame has returned.
    const auto recorder = std::make_unique<Recorder>();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const RecordingStart start{recordingFolder(), gameVersion(),
                               std::chrono::duration_cast<std::chrono::milliseconds>(now).count()};
    return runGame(platform, seed, recorder.get(), &start);
}

}  // namespace varkelo
