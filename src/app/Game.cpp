/*
 * Starts the game, runs it one frame at a time and closes it. Each frame reads the keys, lets the
 * current scene run, then steps the fade over what the scene drew and finishes the frame.
 */
#include "app/Game.h"

#include <cstring>

#include "app/Assets.h"
#include "app/Fade.h"
#include "app/NewGame.h"
#include "app/Scenes.h"
#include "core/Shared.h"

namespace varkelo {

void startUp(GameState& g, Platform& platform, unsigned int seed)
{
    platform.openWindow("Varkelo", kWindowSize, kWindowSize);
    initialiseGameState(g);  // zeroes the key state and computes pi
    seedRandom(g.random, seed);
    loadAssets(g, platform);
    playMusic(g, platform, g.assets.titleMusic);
}

bool advanceFrame(GameState& g, Platform& platform)
{
    if (g.frameCount < kLongestRunFrames) {
        ++g.frameCount;
    }
    platform.startFrame();
    // Must come before the read, or both snapshots would hold the same keys and no new press could
    // be told from a held one.
    std::memcpy(g.keys.previous, g.keys.current, sizeof g.keys.current);
    platform.readKeys(g.keys.current);

    // The scene is picked once per frame, so a change made inside a scene takes effect on the next
    // frame.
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
    // Escape is tested last, so the frame that sees the press still runs in full.
    return !isTriggered(g.keys, kKeyEscape);
}

void shutDown(GameState&, Platform& platform)
{
    platform.closeWindow();
}

}  // namespace varkelo
