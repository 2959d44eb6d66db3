#pragma once

#include <cstdint>
#include <string>

#include "platform/Platform.h"

namespace varkelo {

class Recorder;

// What Recorder::start is given, for a recording that starts once start-up
// is over: a game that cannot load its files, however it then ends, leaves
// no file behind.
struct RecordingStart {
    std::string folder;
    const char* version = "";
    std::int64_t startMillis = 0;
};

// The whole game in the window: start-up seeded with seed, the frame loop
// with its pause, and shut-down, with every frame that ran given to the
// recorder (none: not recorded). With `start`, the recorder is started with
// it right after start-up. Returns the exit code.
int runGame(Platform& platform, unsigned int seed, Recorder* recorder,
            const RecordingStart* start = nullptr);

}  // namespace varkelo
