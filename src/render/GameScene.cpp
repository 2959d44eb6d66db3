/*
 * Draws one frame of the game scene from a state it never changes. The order of the calls is the
 * layering: backdrop, sprites, reels, banner, side panel, and the death drawing on top. The wave
 * banner and the side panel read the same wave number display, so a change to its digits shows in
 * both.
 */
#include "render/GameScene.h"

#include "core/Shared.h"
#include "core/Text.h"
#include "enemy/Boss.h"
#include "enemy/Enemies.h"
#include "player/Progress.h"
#include "player/Ship.h"
#include "player/Shots.h"
#include "player/SlotMachine.h"

namespace varkelo {

namespace {

constexpr int kBannerFadeFrames = 60;

void drawPicture(Platform& platform, int x, int y, ImageHandle picture, std::uint32_t colour)
{
    platform.drawImage(static_cast<float>(x), static_cast<float>(y), picture, 1.0f, 1.0f, 0.0f,
                       colour);
}

}  // namespace

void drawGameScene(const GameState& g, Platform& platform)
{
    // Back to front: everything drawn later covers what was drawn earlier.
    const bool cutscene = g.boss.cutscene;
    drawGameBackdrop(g, platform);
    drawShipAfterimage(g, platform);
    drawBossSprite(g, platform);
    // In a cutscene the boss, the ship and the player's shots stay visible, while boss shots,
    // enemies, the level-up logo and the boss's bar are left out.
    if (!cutscene) {
        drawBossShots(g, platform);
        drawEnemyLayer(g, platform);
    }
    drawShip(g, platform);
    drawShots(g, platform);
    if (!cutscene) {
        drawLevelUpLogo(g, platform);
        drawBossHpBar(g, platform);
    }
    // The reels lie under the panel and show through its reel windows.
    drawSlotReels(g, platform);
    drawWaveBanner(g, platform);
    drawBossCutsceneOverlays(g, platform);
    drawSidePanel(g, platform);
    drawKindCursor(g, platform);
    drawStopLamps(g, platform);
    drawSpinCredits(g, platform);
    // Comes last so that it covers the panel as well. drawShip draws nothing once the player is
    // dead.
    if (!g.stats.alive) {
        drawDeath(g, platform);
    }
}

void drawGameBackdrop(const GameState& g, Platform& platform)
{
    // Higher layers cover lower ones. Each layer is drawn twice, at two heights taken from the
    // state.
    for (int layer = 0; layer < 4; ++layer) {
        for (int copy = 0; copy < 2; ++copy) {
            platform.drawImage(kPlayfieldLeft, static_cast<float>(g.backdrop.layerY[layer][copy]),
                               g.assets.gameBackground[layer], 1.0f, 1.0f, 0.0f, kWhite);
        }
    }
}

void drawWaveBanner(const GameState& g, Platform& platform)
{
    const WaveState& wave = g.wave;
    if (!wave.bannerVisible) {
        return;
    }
    // Opaque until the last 60 frames of the delay, then fading out with it.
    const std::uint32_t colour =
        wave.spawnDelay > kBannerFadeFrames
            ? kWhite
            : fadeColour(0xFFFFFF, kBannerFadeFrames, kBannerFadeFrames - wave.spawnDelay);
    drawPicture(platform, 108, 184, g.assets.waveLogo, colour);

    // From the boss wave on, one picture replaces the digits.
    if (wave.waveNumber < kBossWave) {
        const NumberDisplay& display = g.hud.waveDisplay;
        const int count = display.digitCount;
        for (int k = 0; k < count; ++k) {
            // The digits are 112 apart and the row is laid out around x = 304: one digit starts at
            // 248, two start at 192 and 304.
            drawPicture(platform, 304 - 56 * count + 112 * k, 288,
                        g.assets.waveDigit[display.digits[k]], colour);
        }
    } else {
        drawPicture(platform, 72, 280, g.assets.waveFinal, colour);
    }
}

void drawSidePanel(const GameState& g, Platform& platform)
{
    const PlayerStats& stats = g.stats;
    drawPicture(platform, 0, 0, g.assets.gameUi, kWhite);

    // The experience bar is issued even at width 0.
    platform.fillBox(692.0f, 532.0f,
                     static_cast<float>(barLength(stats.exp, stats.expToNext, kSidePanelBarLength)),
                     24.0f, 0.0f, 0x88ffffff, 0);

    const int hpLength = barLength(stats.hp, stats.maxHp, kSidePanelBarLength);
    // Without hit points no box is issued at all, unlike the experience bar above. The colour
    // depends on the bar's length, not on the raw hit points.
    if (hpLength > 0) {
        const std::uint32_t colour = hpBarColour(hpLength, kSidePanelBarLength);
        platform.fillBox(692.0f, 580.0f, static_cast<float>(hpLength), 24.0f, 0.0f, colour, 0);
    }

    const HudDisplays& hud = g.hud;
    drawNumber(g, platform, hud.moneyDisplay, Alignment::Right);
    drawNumber(g, platform, hud.levelDisplay, Alignment::Left);
    drawNumber(g, platform, hud.waveDisplay, Alignment::Right);
    drawNumber(g, platform, hud.finalWaveDisplay, Alignment::Left);
    drawNumber(g, platform, hud.killsDisplay, Alignment::Right);
    drawNumber(g, platform, hud.damageDisplay, Alignment::Right);
    drawNumber(g, platform, hud.scoreDisplay, Alignment::Right);
}

}  // namespace varkelo
