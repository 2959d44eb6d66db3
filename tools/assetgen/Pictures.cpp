#include <string>

#include "Output.h"
#include "Palette.h"

namespace assetgen {

namespace {

Canvas blob(int w, int h, char body, char edge)
{
    Canvas c(w, h);
    c.fill(1, 1, w - 2, h - 2, pal(edge));
    c.fill(2, 2, w - 4, h - 4, pal(body));
    return c;
}

}  // namespace

void generatePictures(Output& out)
{
    for (int d = 0; d < 10; ++d) {
        out.picture("Common/Fonts/8x16/Number/" + std::to_string(d) + ".png", blob(8, 16, 'w', 'l'),
                    16, 32);
    }
    out.picture("Common/Fonts/8x16/Symbol/colon.png", blob(8, 16, 'w', 'l'), 16, 32);
    for (char l = 'A'; l <= 'Z'; ++l) {
        out.picture(std::string("Common/Fonts/8x16/Uppercase/") + l + ".png", blob(8, 16, 'w', 'l'),
                    16, 32);
    }
    Canvas slot(32, 480, pal('n'));
    for (int i = 0; i < 10; ++i) {
        slot.disc(16, 24 + 48 * i, 10, pal("RoyEcCBVPa"[i]));
    }
    out.picture("Game/Slot/slot.png", slot, 64, 960);
    out.picture("Game/Slot/slotStopLamp.png", blob(16, 8, 'y', 'o'), 32, 16);

    Canvas ui(480, 480, pal('n'));
    ui.clearRect(32, 32, 256, 416);
    ui.clearRect(336, 48, 96, 48);
    out.picture("Game/gameUI.png", ui, 960, 960);

    for (int i = 0; i < 4; ++i) {
        Canvas t(480, 480, i == 0 ? pal('d') : kClear);
        Canvas g(256, 480, i == 0 ? pal('k') : kClear);
        out.picture("Title/Background/background" + std::to_string(i) + ".png", t, 960, 960);
        out.picture("Game/Background/background" + std::to_string(i) + ".png", g, 512, 960);
    }
    out.picture("Game/Player/player.png", blob(16, 16, 'C', 'c'), 32, 32);
    out.picture("Game/Player/levelUpLogo.png", blob(52, 8, 'w', 'l'), 104, 16);
    out.picture("Game/Player/bullet_8x8.png", blob(8, 8, 'C', 'c'), 16, 16);
    out.picture("Game/Player/bullet_12x12.png", blob(12, 12, 'C', 'c'), 24, 24);
    out.picture("Game/Player/bullet_16x16.png", blob(16, 16, 'C', 'c'), 32, 32);
    out.picture("Game/Enemy/enemyNormal.png", blob(16, 16, 'r', 'R'), 32, 32);
    out.picture("Game/Enemy/enemyBig.png", blob(32, 32, 'p', 'P'), 64, 64);
    out.picture("Game/Enemy/enemySmall.png", blob(8, 8, 'o', 'y'), 16, 16);
    out.picture("Game/Enemy/bulletNormal.png", blob(8, 8, 'w', 'l'), 16, 16);
    out.picture("Game/Enemy/bulletBig.png", blob(16, 16, 'w', 'l'), 32, 32);
    out.picture("Game/Enemy/bulletSmall.png", blob(4, 4, 'w', 'l'), 8, 8);
    out.picture("Game/GetLogo/exp+.png", blob(22, 7, 'C', 'c'), 44, 14);
    out.picture("Game/GetLogo/money+.png", blob(33, 7, 'A', 'a'), 66, 14);
    for (int d = 0; d < 10; ++d) {
        out.picture("Game/GetLogo/Fonts/" + std::to_string(d) + ".png", blob(5, 7, 'w', 'l'), 10,
                    14);
    }
    Canvas hp(18, 4, pal('l'));
    hp.clearRect(1, 1, 16, 2);
    out.picture("Game/Enemy/hpBar.png", hp, 36, 8);
    out.picture("Game/Enemy/boss.png", blob(128, 128, 'm', 'r'), 256, 256);
    Canvas bossBar(256, 24, pal('g'));
    bossBar.clearRect(8, 8, 240, 16);
    out.picture("Game/Enemy/bossHPBar.png", bossBar, 512, 48);
    out.picture("Game/Wave/logo.png", blob(212, 48, 'w', 'c'), 424, 96);
    for (int d = 0; d < 10; ++d) {
        out.picture("Game/Wave/" + std::to_string(d) + ".png", blob(72, 80, 'w', 'c'), 144, 160);
    }
    out.picture("Game/Wave/final.png", blob(248, 64, 'R', 'y'), 496, 128);
    for (int f = 0; f < 2; ++f) {
        out.picture("Game/Effect/explosion" + std::to_string(f) + ".png", blob(16, 16, 'y', 'o'),
                    32, 32);
    }
    for (int f = 0; f < 6; ++f) {
        out.picture("Game/Effect/Big/explosion" + std::to_string(f) + ".png",
                    blob(64, 64, 'y', 'o'), 128, 128);
    }
    out.picture("Title/titleLogo.png", blob(384, 128, 'c', 'B'), 768, 256);
    Canvas cursor(20, 20);
    cursor.frame(0, 0, 20, 20, pal('Y'));
    out.picture("Game/bulletSlotCousor.png", cursor, 40, 40);
    out.picture("Clear/ui.png", Canvas(480, 480, pal('n')), 960, 960);
    out.picture("Gameover/gameoverLogo.png", blob(392, 80, 'R', 'r'), 784, 160);
}

}  // namespace assetgen
