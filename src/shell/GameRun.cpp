#include "shell/GameRun.h"

#include <memory>

#include "app/Game.h"
#include "shell/Pause.h"
#include "shell/Recorder.h"

namespace varkelo {

int runGame(Platform& platform, unsigned int seed, Recorder* recorder, const RecordingStart* start)
{
    // The state is large (every pool at full size), so it lives on the heap,
    // made once here for the whole run.
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, seed);
    if (recorder != nullptr && start != nullptr) {
        recorder->start(start->folder, seed, start->version, start->startMillis);
    }
    PauseState pause;
    bool running = true;
    while (running) {
        running = runWindowPass(pause, *g, platform);
        if (recorder != nullptr) {
            recorder->afterFrame(*g);
        }
    }
    if (recorder != nullptr) {
        recorder->finish();
    }
    shutDown(*g, platform);
    return 0;
}

}  // namespace varkelo
