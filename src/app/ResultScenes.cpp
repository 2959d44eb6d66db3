/*
 * Runs the two scenes that show how a game ended. While no fade is active they wait for Space,
 * which starts one; while one is active, runResultFade watches its counters. Both lead back to the
 * title, and both draw their picture whether or not a fade is running.
 */
#include "app/Fade.h"
#include "app/Scenes.h"
#include "core/Shared.h"
#include "core/Text.h"

namespace varkelo {

namespace {

// While covered the result music is held stopped; at the end of the hold the
// title takes over with its own music.
void runResultFade(GameState& g, Platform& platform)
{
    // Must come before the scene change below: outCounter is still 0 on that frame, and stopping
    // afterwards would silence the new title music. The fade-in that opened the scene has a
    // counter of 1 or more here, so it stops nothing.
    if (g.fade.outCounter == 0) {
        platform.stopVoice(g.musicVoice);
    }
    if (isFirstFrameAfterHold(g.fade)) {
        g.scene = SceneId::Title;
        playMusic(g, platform, g.assets.titleMusic);
    }
}

void confirmResult(GameState& g, Platform& platform, int fadeColour)
{
    if (isTriggered(g.keys, kKeySpace)) {
        beginFadeOut(g, fadeColour);
        playEffect(g, platform, g.assets.buttonSound, 2.0f);
    }
}

}  // namespace

void runClearScene(GameState& g, Platform& platform)
{
    if (g.fade.active) {
        runResultFade(g, platform);
    } else {
        // Also starts the music again each time it ends.
        if (!platform.isVoicePlaying(g.musicVoice)) {
            playMusic(g, platform, g.assets.clearMusic);
        }
        confirmResult(g, platform, kFadeWhite);
    }

    platform.drawImage(0.0f, 0.0f, g.assets.clearUi, 1.0f, 1.0f, 0.0f, kWhite);
    drawNumber(g, platform, g.hud.killsDisplay, Alignment::Right, 576, 464);
    drawNumber(g, platform, g.hud.damageDisplay, Alignment::Right, 576, 512);
    drawNumber(g, platform, g.hud.scoreDisplay, Alignment::Right, 576, 560);
    drawBlinkingPrompt(g, platform, kBackToTitlePrompt, 256, 656);
}

void runGameOverScene(GameState& g, Platform& platform)
{
    if (g.fade.active) {
        runResultFade(g, platform);
    } else {
        confirmResult(g, platform, kFadeBlack);
    }

    platform.fillBox(0.0f, 0.0f, kWindowSize, kWindowSize, 0.0f, 0x000000ff, 0);
    platform.drawImage(88.0f, 256.0f, g.assets.gameOverLogo, 1.0f, 1.0f, 0.0f, kWhite);
    drawBlinkingPrompt(g, platform, kBackToTitlePrompt, 256, 640);
}

}  // namespace varkelo
