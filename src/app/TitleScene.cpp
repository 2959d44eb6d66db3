/*
 * Runs the title screen until a game starts. Space begins a fade, and the first frame after its
 * hold calls resetGame. The backdrop keeps scrolling and is drawn all through the fade.
 */
#include "app/Fade.h"
#include "app/NewGame.h"
#include "app/Scenes.h"
#include "core/Shared.h"
#include "core/Text.h"

namespace varkelo {

namespace {

void scrollTitleBackdrop(TitleBackdrop& backdrop)
{
    for (int layer = 0; layer < 4; ++layer) {
        int& a = backdrop.layerX[layer][0];
        int& b = backdrop.layerX[layer][1];
        const int speed = backdrop.layerSpeed[layer];
        a -= speed;
        b -= speed;
        // A copy that has left the window on the left is set one width to the right of the other,
        // measured after both have moved, so no gap opens between them. With a at -kWindowSize and
        // b at 0, a goes to kWindowSize.
        if (a <= -kWindowSize) {
            a = b + kWindowSize;
        } else if (b <= -kWindowSize) {
            b = a + kWindowSize;
        }
    }
}

void drawTitle(const GameState& g, Platform& platform)
{
    for (int layer = 0; layer < 4; ++layer) {
        const ImageHandle picture = g.assets.titleBackground[layer];
        for (int copy = 0; copy < 2; ++copy) {
            platform.drawImage(static_cast<float>(g.titleBackdrop.layerX[layer][copy]), 0.0f,
                               picture, 1.0f, 1.0f, 0.0f, kWhite);
        }
    }
    platform.drawImage(96.0f, 128.0f, g.assets.titleLogo, 1.0f, 1.0f, 0.0f, kWhite);
    drawBlinkingPrompt(g, platform, kStartPrompt, 320, 640);
}

}  // namespace

void runTitleScene(GameState& g, Platform& platform)
{
    if (!g.fade.active && isTriggered(g.keys, kKeySpace)) {
        beginFadeOut(g, kFadeWhite);
        playEffect(g, platform, g.assets.buttonSound, 2.0f);
    }
    if (isFirstFrameAfterHold(g.fade)) {
        resetGame(g, platform);  // the rest of this frame still runs as the title
    }
    scrollTitleBackdrop(g.titleBackdrop);
    drawTitle(g, platform);
}

}  // namespace varkelo
