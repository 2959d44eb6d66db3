#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "core/StateChecksum.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/KeyScript.h"
#include "shell/Recorder.h"

namespace {

// What the recorder adds to one frame: the key comparison, a key change in
// every frame (more than play makes), a checksum line every 600 frames and
// the writes of the full buffer. Run from the folder that holds Resources/.
void BM_RecorderFrame(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<varkelo::GameState>();
    varkelo::startUp(*g, platform, 1);
    char folder[] = "/tmp/varkelo-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        state.SkipWithError("no temporary folder");
        return;
    }
    {
        auto recorder = std::make_unique<varkelo::Recorder>();
        std::int64_t startMillis = 0;
        if (!recorder->start(folder, 1, "bench", startMillis)) {
            state.SkipWithError("the recording does not start");
        }
        for (auto _ : state) {
            // A recording ends with its 24 hours of frames: then a new one,
            // a second later in name, starts outside the timing, so that
            // every frame measured goes into a recording.
            if (g->frameCount == varkelo::kMaxFrames) [[unlikely]] {
                state.PauseTiming();
                recorder->finish();
                recorder = std::make_unique<varkelo::Recorder>();
                g->frameCount = 0;
                startMillis += 1000;
                if (!recorder->start(folder, 1, "bench", startMillis)) {
                    state.SkipWithError("the recording does not start again");
                    break;
                }
                state.ResumeTiming();
            }
            ++g->frameCount;
            g->keys.current[varkelo::kKeyD] ^= 1;
            recorder->afterFrame(*g);
        }
        if (!recorder->active() && g->frameCount != varkelo::kMaxFrames) {
            state.SkipWithError("the recorder stopped while measured");
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecorderFrame);

// The state checksum alone, as the recorder works it out every 600 frames.
void BM_StateChecksum(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<varkelo::GameState>();
    varkelo::startUp(*g, platform, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varkelo::stateChecksum(*g));
    }
}
BENCHMARK(BM_StateChecksum);

}  // namespace
