#include <string>

#include "Art.h"
#include "Font.h"
#include "Output.h"
#include "Palette.h"

namespace assetgen {

namespace {

std::string numbered(const std::string& prefix, int i, const std::string& suffix)
{
    return prefix + std::to_string(i) + suffix;
}

}  // namespace

void generatePictures(Output& out)
{
    const Colour top = pal(kWhiteInk.top);
    const Colour bottom = pal(kWhiteInk.bottom);
    const Colour shadow = pal(kWhiteInk.shadow);
    for (int d = 0; d < 10; ++d) {
        out.picture(numbered("Common/Fonts/8x16/Number/", d, ".png"),
                    fontCell(static_cast<char>('0' + d), top, bottom, shadow), 16, 32);
    }
    out.picture("Common/Fonts/8x16/Symbol/colon.png", fontCell(':', top, bottom, shadow), 16, 32);
    for (char l = 'A'; l <= 'Z'; ++l) {
        out.picture(std::string("Common/Fonts/8x16/Uppercase/") + l + ".png",
                    fontCell(l, top, bottom, shadow), 16, 32);
    }

    out.picture("Game/Slot/slot.png", slotSheet(), 64, 960);
    out.picture("Game/Slot/slotStopLamp.png", slotStopLamp(true), 32, 16);
    out.picture("Game/gameUI.png", gameUi(), 960, 960);

    for (int i = 0; i < 4; ++i) {
        out.picture(numbered("Title/Background/background", i, ".png"), titleBackground(i), 960,
                    960);
    }
    for (int i = 0; i < 4; ++i) {
        out.picture(numbered("Game/Background/background", i, ".png"), gameBackground(i), 512, 960);
    }

    out.picture("Game/Player/player.png", playerShip(), 32, 32);
    out.picture("Game/Player/levelUpLogo.png", levelUpLogo(), 104, 16);
    out.picture("Game/Player/bullet_8x8.png", playerBullet(0), 16, 16);
    out.picture("Game/Player/bullet_12x12.png", playerBullet(1), 24, 24);
    out.picture("Game/Player/bullet_16x16.png", playerBullet(2), 32, 32);

    out.picture("Game/Enemy/enemyNormal.png", enemySprite(0), 32, 32);
    out.picture("Game/Enemy/enemyBig.png", enemySprite(1), 64, 64);
    out.picture("Game/Enemy/enemySmall.png", enemySprite(2), 16, 16);
    out.picture("Game/Enemy/bulletNormal.png", enemyBullet(0), 16, 16);
    out.picture("Game/Enemy/bulletBig.png", enemyBullet(1), 32, 32);
    out.picture("Game/Enemy/bulletSmall.png", enemyBullet(2), 8, 8);
    out.picture("Game/GetLogo/exp+.png", expPlusLogo(), 44, 14);
    out.picture("Game/GetLogo/money+.png", moneyPlusLogo(), 66, 14);
    for (int d = 0; d < 10; ++d) {
        out.picture(numbered("Game/GetLogo/Fonts/", d, ".png"), rewardDigit(d), 10, 14);
    }
    out.picture("Game/Enemy/hpBar.png", enemyHpBar(), 36, 8);
    out.picture("Game/Enemy/boss.png", bossSprite(), 256, 256);
    out.picture("Game/Enemy/bossHPBar.png", bossHpBar(), 512, 48);

    out.picture("Game/Wave/logo.png", waveLogo(), 424, 96);
    for (int d = 0; d < 10; ++d) {
        out.picture(numbered("Game/Wave/", d, ".png"), waveDigit(d), 144, 160);
    }
    out.picture("Game/Wave/final.png", waveFinal(), 496, 128);

    for (int f = 0; f < 2; ++f) {
        out.picture(numbered("Game/Effect/explosion", f, ".png"), explosionSmall(f), 32, 32);
    }
    for (int f = 0; f < 6; ++f) {
        out.picture(numbered("Game/Effect/Big/explosion", f, ".png"), explosionBig(f), 128, 128);
    }

    out.picture("Title/titleLogo.png", titleLogo(), 768, 256);
    out.picture("Game/bulletSlotCousor.png", kindCursor(), 40, 40);
    out.picture("Clear/ui.png", clearUi(), 960, 960);
    out.picture("Gameover/gameoverLogo.png", gameOverLogo(), 784, 160);
}

}  // namespace assetgen
