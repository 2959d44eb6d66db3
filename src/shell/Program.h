#pragma once

#include <memory>

#include "platform/Platform.h"
#include "shell/KeyScript.h"

namespace varkelo {

// The game's command line:
//   varkelo               play, and record the run
//   varkelo --no-record   play without recording
//   varkelo --play FILE   play a recording back in the window
//   varkelo --daily       play (and record) the day's run: its seed is the UTC date's
//   varkelo --submit ...  send a recording to a hall of fame (SubmitRun.h)
struct ProgramOptions {
    bool record = true;
    bool daily = false;
    std::unique_ptr<Recording> playback;  // read from --play FILE
};

// Reads the command line, and the recording to play back, where the program
// was started. Returns -1 to go on, or else the exit code to end with at
// once (0 after --help, 2 for a bad command line or recording, said on
// standard error).
int readCommandLine(int argc, char** argv, ProgramOptions& options);

// Plays (and records), or plays the recording back. Returns the exit code.
int runProgram(Platform& platform, const ProgramOptions& options);

}  // namespace varkelo
