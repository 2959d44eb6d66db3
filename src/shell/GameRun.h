#pragma once

#include "platform/Platform.h"

namespace varkelo {

class Recorder;

// The whole game in the window: start-up seeded with seed, the frame loop
// with its pause, and shut-down, with every frame that ran given to the
// recorder (none: not recorded). Returns the exit code.
int runGame(Platform& platform, unsigned int seed, Recorder* recorder);

}  // namespace varkelo
