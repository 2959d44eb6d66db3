/*
 * Keeps the side panel's numbers and the scrolling backdrop ready for drawing. Positions are set
 * once at start-up, the digits are split again from the live stats in each frame that prepares
 * them, and the backdrop moves by whole pixels.
 */
#include "app/GameSceneDisplays.h"

#include "core/Shared.h"
#include "core/Text.h"
#include "player/Progress.h"

namespace varkelo {

namespace {

void setAnchor(NumberDisplay& display, int x, int y)
{
    display = NumberDisplay{};
    display.x = x;
    display.y = y;
}

void clearDigits(NumberDisplay& display)
{
    display.value = 0;
    // One digit, not none, so that an empty counter still reads 0.
    display.digitCount = 1;
    for (std::int32_t& digit : display.digits) {
        digit = 0;
    }
}

}  // namespace

void initialiseHudDisplays(HudDisplays& hud)
{
    setAnchor(hud.moneyDisplay, 864, 288);
    setAnchor(hud.levelDisplay, 704, 480);
    setAnchor(hud.waveDisplay, 752, 652);
    setAnchor(hud.finalWaveDisplay, 784, 652);
    setAnchor(hud.killsDisplay, 880, 768);
    setAnchor(hud.damageDisplay, 880, 816);
    setAnchor(hud.scoreDisplay, 880, 864);
    // Split only here: neither the new-game reset nor the per-frame split touches this number.
    splitDigits(hud.finalWaveDisplay, kBossWave);
}

void resetHudDisplays(HudDisplays& hud)
{
    clearDigits(hud.moneyDisplay);
    clearDigits(hud.killsDisplay);
    clearDigits(hud.damageDisplay);
    clearDigits(hud.scoreDisplay);
}

void scrollGameBackdrop(GameBackdrop& backdrop)
{
    for (int layer = 0; layer < 4; ++layer) {
        int& a = backdrop.layerY[layer][0];
        int& b = backdrop.layerY[layer][1];
        const int speed = backdrop.layerSpeed[layer];
        a += speed;
        b += speed;
        // Both copies have already moved, so placing one from the other keeps them exactly 960
        // apart, even past the edge: with a at 964 and b at 4, a goes to -956.
        if (a >= kWindowSize) {
            a = b - kWindowSize;
        } else if (b >= kWindowSize) {
            b = a - kWindowSize;
        }
    }
}

void prepareHudNumbers(GameState& g)
{
    splitDigits(g.hud.moneyDisplay, g.stats.money);
    splitDigits(g.hud.killsDisplay, g.stats.kills);
    splitDigits(g.hud.damageDisplay, g.stats.damageDealt);
    splitDigits(g.hud.scoreDisplay, score(g.stats));
    splitDigits(g.hud.waveDisplay, g.wave.waveNumber);
    splitDigits(g.hud.levelDisplay, g.stats.level);
}

}  // namespace varkelo
