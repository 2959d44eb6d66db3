#include <benchmark/benchmark.h>

#include <memory>

#include "app/NewGame.h"
#include "app/Scenes.h"
#include "core/GameState.h"
#include "platform/headless/HeadlessPlatform.h"
#include "render/GameScene.h"

namespace {

using varkelo::GameState;
using varkelo::HeadlessPlatform;

// A game just after the new-game reset; needs no files.
std::unique_ptr<GameState> newGame(HeadlessPlatform& platform)
{
    auto g = std::make_unique<GameState>();
    varkelo::initialiseGameState(*g);
    varkelo::resetGame(*g, platform);
    return g;
}

// An ordinary early game-scene frame: the ship weaving with Space held and
// firing Large shots (about a dozen player shots in flight), the first
// wave's few enemies, the side panel and banner drawn to a platform that
// drops the draws. The busiest frame is in worst_frame_bench.cpp.
void BM_GameSceneFrame(benchmark::State& state)
{
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = newGame(platform);
    g->wave.bannerVisible = true;
    g->wave.spawnDelay = 100;
    int frame = 0;
    for (auto _ : state) {
        // Enough to keep firing Large shots, and far from where the score
        // (ten times the money) would overflow.
        g->stats.money = 1000000;
        g->keys.current[varkelo::kKeySpace] = 1;
        g->keys.current[varkelo::kKeyA] = (frame / 30) % 2;
        g->keys.current[varkelo::kKeyD] = 1 - (frame / 30) % 2;
        varkelo::runGameScene(*g, platform);
        ++frame;
    }
}
BENCHMARK(BM_GameSceneFrame);

// The game scene's draw calls alone, with all 128 player shots in flight
// and no enemies, to a platform that drops them: no renderer batch is built.
void BM_DrawGameSceneFullPool(benchmark::State& state)
{
    HeadlessPlatform platform;
    platform.setCallLog(false);
    const auto g = newGame(platform);
    for (int i = 0; i < varkelo::kPlayerShotCount; ++i) {
        g->playerShots.shots[i].active = true;
        g->playerShots.shots[i].x = 100.0f + static_cast<float>(i);
        g->playerShots.shots[i].y = 800.0f - static_cast<float>(i);
    }
    for (auto _ : state) {
        varkelo::drawGameScene(*g, platform);
    }
}
BENCHMARK(BM_DrawGameSceneFullPool);

}  // namespace
