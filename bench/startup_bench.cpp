#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <memory>

#include "app/Game.h"
#include "platform/window/SdlPlatform.h"
#include "shell/FrameLoop.h"

namespace {

// The game's whole start-up on the real backend: window, decoding all 98
// pictures and 17 sounds, the title music, then the first frame (which builds
// the atlas) and shut-down. Runs without a display through SDL's offscreen
// video driver and the dummy audio driver. Run from the folder that holds
// Resources/.
void BM_StartUpAndFirstFrame(benchmark::State& state)
{
    // Named in the environment, as the platform only accepts an invisible
    // display that was asked for by name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    for (auto _ : state) {
        auto platform = std::make_unique<varkelo::SdlPlatform>();
        const auto g = std::make_unique<varkelo::GameState>();
        varkelo::startUp(*g, *platform, 1);
        varkelo::runFrame(*g, *platform);
        varkelo::shutDown(*g, *platform);
        platform.reset();
    }
}
BENCHMARK(BM_StartUpAndFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

}  // namespace
