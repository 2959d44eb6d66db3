#include <benchmark/benchmark.h>

#include <memory>

#include "app/Game.h"
#include "platform/headless/HeadlessPlatform.h"
#include "shell/FrameLoop.h"

namespace {

// One pass of the frame loop on the title scene, without the call log.
// Run from the folder that holds Resources/.
void BM_TitleFrame(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = std::make_unique<varkelo::GameState>();
    varkelo::startUp(*g, platform, 1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(varkelo::runFrame(*g, platform));
    }
}
BENCHMARK(BM_TitleFrame);

}  // namespace
