#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <SDL.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>

#include "app/Assets.h"
#include "app/Game.h"
#include "app/NewGame.h"
#include "app/Scenes.h"
#include "core/GameState.h"
#include "enemy/Enemies.h"
#include "platform/gl/GlContext.h"
#include "platform/gl/GlRenderer.h"
#include "platform/headless/HeadlessPlatform.h"
#include "platform/picture/PictureFile.h"
#include "platform/window/SdlPlatform.h"
#include "render/GameScene.h"
#include "shell/FrameLoop.h"
#include "worst_frame.h"

// The busiest frame the pools allow (see fillPools), measured step by step:
// the enemy-shot step, the whole game logic, the renderer's batch, the batch
// handed to OpenGL, and the whole frame on the real SDL platform. Run from
// the folder that holds Resources/. The pools are filled again before every
// measured frame, outside the timing.

namespace {

using varkelo::GameState;
using varkelo::GlRenderer;

// Loads the game's real pictures into a renderer and sends every draw to it;
// sound does nothing. Needs no OpenGL context until the batch is drawn.
class BatchPlatform final : public varkelo::Platform {
public:
    explicit BatchPlatform(GlRenderer& renderer) : renderer_(renderer) {}

    void openWindow(const char*, int, int) override {}
    bool pumpMessages() override { return false; }
    void startFrame() override { renderer_.beginFrame(); }
    void readKeys(std::uint8_t keys[varkelo::kKeyCount]) override
    {
        std::fill(keys, keys + varkelo::kKeyCount, 0);
    }
    void finishFrame() override {}
    varkelo::WindowRequests takeWindowRequests() override { return {}; }
    void startPausedFrame() override {}
    void holdSound(bool) override {}
    void closeWindow() override {}
    varkelo::ImageHandle loadImage(const char* path) override
    {
        varkelo::DecodedPicture picture;
        std::string error;
        if (!varkelo::decodePicture(path, picture, error)) {
            return 0;
        }
        renderer_.setImage(++images_, picture.rgba.data(), picture.width, picture.height);
        return images_;
    }
    varkelo::SoundHandle loadSound(const char*) override { return ++sounds_; }
    void drawImage(float x, float y, varkelo::ImageHandle image, float scaleX, float scaleY,
                   float angle, std::uint32_t colour) override
    {
        renderer_.drawImage(x, y, image, scaleX, scaleY, angle, colour);
    }
    void fillBox(float x, float y, float w, float h, float angle, std::uint32_t colour,
                 int) override
    {
        renderer_.fillBox(x, y, w, h, angle, colour);
    }
    varkelo::VoiceHandle playSound(varkelo::SoundHandle, bool, float) override { return 1; }
    void stopVoice(varkelo::VoiceHandle) override {}
    void pauseVoice(varkelo::VoiceHandle) override {}
    void resumeVoice(varkelo::VoiceHandle) override {}
    void setVoiceVolume(varkelo::VoiceHandle, float) override {}
    bool isVoicePlaying(varkelo::VoiceHandle) override { return true; }

    int images() const { return images_; }

private:
    GlRenderer& renderer_;
    int images_ = 0;
    int sounds_ = 0;
};

// A new game with the assets loaded through the given platform.
std::unique_ptr<GameState> worstGame(varkelo::Platform& platform)
{
    auto g = std::make_unique<GameState>();
    varkelo::initialiseGameState(*g);
    varkelo::loadAssets(*g, platform);
    varkelo::resetGame(*g, platform);
    varkelo::bench::fillPools(*g);
    return g;
}

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void reportPools(benchmark::State& state, const GameState& g)
{
    state.counters["enemyShots"] = varkelo::bench::activeEnemyShots(g);
}

void BM_WorstFrameEnemyShotStep(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    auto g = std::make_unique<GameState>();
    varkelo::initialiseGameState(*g);
    varkelo::resetGame(*g, platform);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        varkelo::bench::fillPools(*g, frame++);
        state.ResumeTiming();
        varkelo::fireEnemyShots(*g, platform);
        benchmark::DoNotOptimize(g->enemySlots[63].shots[127].x);
        benchmark::ClobberMemory();
    }
    reportPools(state, *g);
}
BENCHMARK(BM_WorstFrameEnemyShotStep)->Unit(benchmark::kMicrosecond);

// The whole game-scene frame, with the draws going to a platform that drops
// them: the game logic alone.
void BM_WorstFrameGameLogic(benchmark::State& state)
{
    varkelo::HeadlessPlatform platform;
    platform.setCallLog(false);
    auto g = std::make_unique<GameState>();
    varkelo::initialiseGameState(*g);
    varkelo::resetGame(*g, platform);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        varkelo::bench::fillPools(*g, frame++);
        state.ResumeTiming();
        varkelo::runGameScene(*g, platform);
        benchmark::DoNotOptimize(g->enemySlots[63].shots[127].x);
        benchmark::ClobberMemory();
    }
    reportPools(state, *g);
}
BENCHMARK(BM_WorstFrameGameLogic)->Unit(benchmark::kMicrosecond);

// Drawing the frame into the renderer's batch, with the game's own pictures.
void BM_WorstFrameBatch(benchmark::State& state)
{
    GlRenderer renderer;
    BatchPlatform platform(renderer);
    const auto g = worstGame(platform);
    for (auto _ : state) {
        renderer.beginFrame();
        varkelo::drawGameScene(*g, platform);
        benchmark::DoNotOptimize(renderer.pendingVertices()[renderer.pendingQuads() * 4 - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = renderer.pendingQuads();
    state.counters["runs"] = renderer.pendingRuns();
    reportPools(state, *g);
    renderer.discardFrame();
}
BENCHMARK(BM_WorstFrameBatch)->Unit(benchmark::kMicrosecond);

// Game logic and batch together: what the game's thread spends before it
// hands the frame to OpenGL.
void BM_WorstFrameLogicAndBatch(benchmark::State& state)
{
    GlRenderer renderer;
    BatchPlatform platform(renderer);
    const auto g = worstGame(platform);
    int frame = 0;
    for (auto _ : state) {
        state.PauseTiming();
        varkelo::bench::fillPools(*g, frame++);
        state.ResumeTiming();
        renderer.beginFrame();
        varkelo::runGameScene(*g, platform);
        benchmark::DoNotOptimize(renderer.pendingVertices()[renderer.pendingQuads() * 4 - 1]);
        benchmark::ClobberMemory();
    }
    state.counters["quads"] = renderer.pendingQuads();
    reportPools(state, *g);
    renderer.discardFrame();
}
BENCHMARK(BM_WorstFrameLogicAndBatch)->Unit(benchmark::kMicrosecond);

// Handing the finished batch to OpenGL on an offscreen context: the time the
// game's thread spends in the driver. Waiting for the picture to be finished
// is left out of the timing.
void BM_WorstFrameSubmit(benchmark::State& state)
{
    // Named in the environment, as the platform only accepts an invisible
    // display that was asked for by name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    varkelo::OffscreenContext context;
    std::string error;
    GlRenderer renderer;
    if (!context.open(error) || !renderer.init(varkelo::kWindowSize, varkelo::kWindowSize,
                                               GlRenderer::Target::Offscreen, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    BatchPlatform platform(renderer);
    const auto g = worstGame(platform);
    double threadSeconds = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        renderer.beginFrame();
        varkelo::drawGameScene(*g, platform);
        state.ResumeTiming();
        const double before = threadCpuSeconds();
        renderer.endFrame();
        glFlush();
        threadSeconds += threadCpuSeconds() - before;
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["drawCalls"] = renderer.drawCallsLastFrame();
    // The game's own thread alone, without the rasteriser's threads.
    state.counters["threadUs"] =
        benchmark::Counter(threadSeconds * 1e6, benchmark::Counter::kAvgIterations);
    renderer.shutdown();
}
BENCHMARK(BM_WorstFrameSubmit)->Unit(benchmark::kMicrosecond);

// Whole frames on the real SDL platform (offscreen video driver, no audio
// device, pacing off): logic, batch, submission and waiting for the
// rasteriser to finish. Argument 0 is the title scene, 1 the worst play frame.
void BM_WindowFrame(benchmark::State& state)
{
    // Named in the environment, as the platform only accepts an invisible
    // display that was asked for by name.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
    const bool play = state.range(0) != 0;
    varkelo::SdlPlatform platform;
    const auto g = std::make_unique<GameState>();
    varkelo::startUp(*g, platform, 1);
    platform.setFramePacing(false);
    if (play) {
        varkelo::resetGame(*g, platform);
    }
    int frame = 0;
    for (auto _ : state) {
        if (play) {
            state.PauseTiming();
            varkelo::bench::fillPools(*g, frame++);
            state.ResumeTiming();
        }
        varkelo::runFrame(*g, platform);
        glFinish();
    }
    reportPools(state, *g);
    varkelo::shutDown(*g, platform);
}
BENCHMARK(BM_WindowFrame)->ArgName("play")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
