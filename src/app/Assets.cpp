#include "app/Assets.h"

#include <string>

namespace varkelo {

namespace {

constexpr const char* kImages = "./Resources/Images/";

// Loads "<folder><prefix><i><suffix>" for i = 0 .. count - 1.
void loadNumbered(Platform& platform, ImageHandle* handles, int count, const std::string& folder,
                  const char* prefix, const char* suffix)
{
    for (int i = 0; i < count; ++i) {
        const std::string path = folder + prefix + std::to_string(i) + suffix;
        handles[i] = platform.loadImage(path.c_str());
    }
}

ImageHandle loadPicture(Platform& platform, const std::string& relative)
{
    return platform.loadImage((kImages + relative).c_str());
}

void fillGlyphTable(GameState& g)
{
    for (ImageHandle& glyph : g.glyphTable.glyphs) {
        glyph = kNoGlyph;
    }
    for (int digit = 0; digit < 10; ++digit) {
        g.glyphTable.glyphs['0' + digit] = g.assets.glyphDigit[digit];
    }
    g.glyphTable.glyphs[':'] = g.assets.glyphColon;
    for (int letter = 0; letter < 26; ++letter) {
        g.glyphTable.glyphs['A' + letter] = g.assets.glyphLetter[letter];
    }
}

}  // namespace

void loadAssets(GameState& g, Platform& platform)
{
    AssetCatalogue& a = g.assets;
    const std::string images = kImages;

    loadNumbered(platform, a.glyphDigit, 10, images + "Common/Fonts/8x16/Number/", "", ".png");
    a.glyphColon = loadPicture(platform, "Common/Fonts/8x16/Symbol/colon.png");
    for (int letter = 0; letter < 26; ++letter) {
        const std::string name = std::string(1, static_cast<char>('A' + letter)) + ".png";
        a.glyphLetter[letter] = loadPicture(platform, "Common/Fonts/8x16/Uppercase/" + name);
    }
    fillGlyphTable(g);

    a.slotSheet = loadPicture(platform, "Game/Slot/slot.png");
    a.slotStopLamp = loadPicture(platform, "Game/Slot/slotStopLamp.png");
    a.gameUi = loadPicture(platform, "Game/gameUI.png");

    loadNumbered(platform, a.titleBackground, 4, images + "Title/Background/", "background",
                 ".png");
    loadNumbered(platform, a.gameBackground, 4, images + "Game/Background/", "background", ".png");

    a.playerShip = loadPicture(platform, "Game/Player/player.png");
    a.levelUpLogo = loadPicture(platform, "Game/Player/levelUpLogo.png");
    a.playerBullet[0] = loadPicture(platform, "Game/Player/bullet_8x8.png");
    a.playerBullet[1] = loadPicture(platform, "Game/Player/bullet_12x12.png");
    a.playerBullet[2] = loadPicture(platform, "Game/Player/bullet_16x16.png");

    a.enemySprite[0] = loadPicture(platform, "Game/Enemy/enemyNormal.png");
    a.enemySprite[1] = loadPicture(platform, "Game/Enemy/enemyBig.png");
    a.enemySprite[2] = loadPicture(platform, "Game/Enemy/enemySmall.png");
    a.enemyBullet[0] = loadPicture(platform, "Game/Enemy/bulletNormal.png");
    a.enemyBullet[1] = loadPicture(platform, "Game/Enemy/bulletBig.png");
    a.enemyBullet[2] = loadPicture(platform, "Game/Enemy/bulletSmall.png");
    a.expPlusLogo = loadPicture(platform, "Game/GetLogo/exp+.png");
    a.moneyPlusLogo = loadPicture(platform, "Game/GetLogo/money+.png");
    loadNumbered(platform, a.rewardDigit, 10, images + "Game/GetLogo/Fonts/", "", ".png");
    a.enemyHpBar = loadPicture(platform, "Game/Enemy/hpBar.png");
    a.bossSprite = loadPicture(platform, "Game/Enemy/boss.png");
    a.bossHpBar = loadPicture(platform, "Game/Enemy/bossHPBar.png");

    a.waveLogo = loadPicture(platform, "Game/Wave/logo.png");
    loadNumbered(platform, a.waveDigit, 10, images + "Game/Wave/", "", ".png");
    a.waveFinal = loadPicture(platform, "Game/Wave/final.png");

    loadNumbered(platform, a.explosionSmall, 2, images + "Game/Effect/", "explosion", ".png");
    loadNumbered(platform, a.explosionBig, 6, images + "Game/Effect/Big/", "explosion", ".png");

    a.titleLogo = loadPicture(platform, "Title/titleLogo.png");
    // The file name is spelled this way on disk.
    a.bulletSlotCursor = loadPicture(platform, "Game/bulletSlotCousor.png");
    a.clearUi = loadPicture(platform, "Clear/ui.png");
    a.gameOverLogo = loadPicture(platform, "Gameover/gameoverLogo.png");

    a.buttonSound = platform.loadSound("./Resources/Sounds/Common/button.mp3");
    a.hitSound = platform.loadSound("./Resources/Sounds/Game/hit.mp3");
    a.killSound = platform.loadSound("./Resources/Sounds/Game/kill.mp3");
    a.playerShotSound = platform.loadSound("./Resources/Sounds/Game/playerBulletShot.mp3");
    a.bulletChangeSound = platform.loadSound("./Resources/Sounds/Game/bulletChange.mp3");
    a.levelUpSound = platform.loadSound("./Resources/Sounds/Game/levelUp.mp3");
    a.hpLowSound = platform.loadSound("./Resources/Sounds/Game/hpLow.mp3");
    a.waveChangeSound = platform.loadSound("./Resources/Sounds/Game/waveChange.mp3");
    a.enemyShotSound = platform.loadSound("./Resources/Sounds/Game/enemyBulletShot.mp3");
    a.teleportSound = platform.loadSound("./Resources/Sounds/Game/teleport.mp3");
    a.slotRotateSound = platform.loadSound("./Resources/Sounds/Game/slotRotate.mp3");
    a.slotStopSound = platform.loadSound("./Resources/Sounds/Game/slotStop.mp3");
    a.slotWinSound = platform.loadSound("./Resources/Sounds/Game/slotWin.mp3");
    a.titleMusic = platform.loadSound("./Resources/Musics/titleBGM.mp3");
    a.gameMusic = platform.loadSound("./Resources/Musics/gameBGM.mp3");
    a.clearMusic = platform.loadSound("./Resources/Musics/clear.mp3");
    a.gameOverMusic = platform.loadSound("./Resources/Musics/gameoverBGM.mp3");
}

}  // namespace varkelo
