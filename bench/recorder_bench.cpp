#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "app/Game.h"
#include "core/StateChecksum.h"
#include "platform/headless/HeadlessPlatform.h"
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
        varkelo::Recorder recorder;
        recorder.start(folder, 1, "bench", 0);
        for (auto _ : state) {
            ++g->frameCount;
            g->keys.current[varkelo::kKeyD] ^= 1;
            recorder.afterFrame(*g);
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
