#include "app/Game.h"

#include <cstring>
#include <memory>

#include "app/Assets.h"
#include "app/Fade.h"
#include "app/Pause.h"
#include "app/Recorder.h"
#include "app/Scenes.h"
#include "app/Shared.h"

namespace varkelo {

void startUp(GameState& g, Platform& platform, unsigned int seed)
{
    platform.openWindow("Varkelo", kWindowSize, kWindowSize, true);
    initialiseGameState(g);  // zeroes the key state and computes pi
    seedRandom(g.random, seed);
    loadAssets(g, platform);
    playMusic(g, platform, g.assets.titleMusic);
}

bool runFrame(GameState& g, Platform& platform)
{
    if (platform.pumpMessages()) {
        return false;
    }
    return runGameFrame(g, platform);
}

bool runGameFrame(GameState& g, Platform& platform)
{
    ++g.frameCount;
    platform.startFrame();
    std::memcpy(g.keys.previous, g.keys.current, sizeof g.keys.current);
    platform.readKeys(g.keys.current);

    switch (g.scene) {
        case SceneId::Title:
            runTitleScene(g, platform);
            break;
        case SceneId::Game:
            runGameScene(g, platform);
            break;
        case SceneId::Clear:
            runClearScene(g, platform);
            break;
        case SceneId::GameOver:
            runGameOverScene(g, platform);
            break;
    }

    g.blinkCounter = (g.blinkCounter + 1) % kBlinkPeriod;
    updateScreenFade(g, platform);
    platform.finishFrame();
    return !isTriggered(g.keys, DIK_ESCAPE);
}

void shutDown(GameState&, Platform& platform)
{
    platform.closeWindow();
}

int runGame(Platform& platform, unsigned int seed, Recorder* recorder)
{
    // The state is large (every pool at full size), so it lives on the heap,
    // made once here for the whole run.
    const auto g = std::make_unique<GameState>();
    startUp(*g, platform, seed);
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
