#pragma once

#include "platform/Platform.h"

namespace varkelo {

// The game's command line:
//   varkelo               play, and record the run
//   varkelo --no-record   play without recording
//   varkelo --play FILE   play a recording back in the window
// Returns the exit code (2 for a bad command line or recording).
int runProgram(Platform& platform, int argc, char** argv);

}  // namespace varkelo
