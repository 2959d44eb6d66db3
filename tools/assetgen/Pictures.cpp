/*
 * Draws the game's pictures one after another and hands each to the Output, together with the file
 * set that pictureFiles() finds for its name and an index within that set. Animated or numbered
 * sets are written in a loop whose counter serves both as that index and as the argument of the
 * drawing function, so the two stay in step. Single pictures use index 0.
 */
#include "Art.h"
#include "Font.h"
#include "Output.h"
#include "Palette.h"

namespace assetgen {

using varkelo::pictureFiles;

void generatePictures(Output& out)
{
    // Looked up once and shared by the digits, the colon and the letters, so the whole set of
    // glyphs keeps the same ink.
    const Colour top = pal(kWhiteInk.top);
    const Colour bottom = pal(kWhiteInk.bottom);
    const Colour shadow = pal(kWhiteInk.shadow);
    for (int d = 0; d < 10; ++d) {
        // The index equals the digit shown: d = 7 draws '7' at index 7.
        out.picture(pictureFiles("glyphDigit"), d,
                    fontCell(static_cast<char>('0' + d), top, bottom, shadow));
    }
    out.picture(pictureFiles("glyphColon"), 0, fontCell(':', top, bottom, shadow));
    // Indices run from 0 for 'A' to 25 for 'Z', which relies on the letters having consecutive
    // character codes.
    for (char l = 'A'; l <= 'Z'; ++l) {
        out.picture(pictureFiles("glyphLetter"), l - 'A', fontCell(l, top, bottom, shadow));
    }

    out.picture(pictureFiles("slotSheet"), 0, slotSheet());
    out.picture(pictureFiles("slotStopLamp"), 0, slotStopLamp(true));
    out.picture(pictureFiles("gameUi"), 0, gameUi());

    for (int i = 0; i < 4; ++i) {
        out.picture(pictureFiles("titleBackground"), i, titleBackground(i));
    }
    for (int i = 0; i < 4; ++i) {
        out.picture(pictureFiles("gameBackground"), i, gameBackground(i));
    }

    out.picture(pictureFiles("playerShip"), 0, playerShip());
    out.picture(pictureFiles("levelUpLogo"), 0, levelUpLogo());
    // Here the number is part of the name, so each kind is a set of its own and the index stays 0;
    // the argument picks the kind, drawn on a canvas 8, 12 or 16 art pixels wide.
    out.picture(pictureFiles("playerBullet[0]"), 0, playerBullet(0));
    out.picture(pictureFiles("playerBullet[1]"), 0, playerBullet(1));
    out.picture(pictureFiles("playerBullet[2]"), 0, playerBullet(2));

    out.picture(pictureFiles("enemySprite[0]"), 0, enemySprite(0));
    out.picture(pictureFiles("enemySprite[1]"), 0, enemySprite(1));
    out.picture(pictureFiles("enemySprite[2]"), 0, enemySprite(2));
    out.picture(pictureFiles("enemyBullet[0]"), 0, enemyBullet(0));
    out.picture(pictureFiles("enemyBullet[1]"), 0, enemyBullet(1));
    out.picture(pictureFiles("enemyBullet[2]"), 0, enemyBullet(2));
    out.picture(pictureFiles("expPlusLogo"), 0, expPlusLogo());
    out.picture(pictureFiles("moneyPlusLogo"), 0, moneyPlusLogo());
    // These digits go through screenPicture(), unlike the glyph and wave digits, which use
    // picture().
    for (int d = 0; d < 10; ++d) {
        out.screenPicture(pictureFiles("rewardDigit"), d, rewardDigit(d));
    }
    out.picture(pictureFiles("enemyHpBar"), 0, enemyHpBar());
    out.picture(pictureFiles("bossSprite"), 0, bossSprite());
    out.picture(pictureFiles("bossHpBar"), 0, bossHpBar());

    out.picture(pictureFiles("waveLogo"), 0, waveLogo());
    for (int d = 0; d < 10; ++d) {
        out.picture(pictureFiles("waveDigit"), d, waveDigit(d));
    }
    out.picture(pictureFiles("waveFinal"), 0, waveFinal());

    for (int f = 0; f < 2; ++f) {
        out.picture(pictureFiles("explosionSmall"), f, explosionSmall(f));
    }
    for (int f = 0; f < 6; ++f) {
        out.picture(pictureFiles("explosionBig"), f, explosionBig(f));
    }

    out.picture(pictureFiles("titleLogo"), 0, titleLogo());
    // The names differ here: kindCursor() draws the picture filed as bulletSlotCursor.
    out.picture(pictureFiles("bulletSlotCursor"), 0, kindCursor());
    out.picture(pictureFiles("clearUi"), 0, clearUi());
    out.picture(pictureFiles("gameOverLogo"), 0, gameOverLogo());
}

}  // namespace assetgen
