/*
 * Lists the pictures and sounds with the place in AssetCatalogue that each one's handle goes to.
 * The loader walks the two tables from top to bottom, asks picturePath for each picture's name and
 * writes through the row's handles entry. pictureFiles and soundFile search the same tables by
 * role and hand out references into them. The tables are constants that last for the whole run, so
 * those references stay valid.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "core/GameState.h"

// Every file the game loads: the catalogue's role it fills, its path below
// Resources/ and, for pictures, its size in pixels. The catalogue loads them
// in this order; the generator writes them; the tests check both by it.

namespace varkelo {

// The folder the game loads its files from, relative to where it runs.
constexpr const char* kResourcesFolder = "./Resources/";

// How the files of a numbered row are told apart.
enum class Numbering { None, Digits, Letters };

// One picture, or a row of pictures numbered 0, 1, ... (or A, B, ...), all of
// one size.
struct PictureFiles {
    // The text that pictureFiles searches for. A member whose elements have their own rows carries
    // the index in it, as in playerBullet[1].
    const char* role;                          // the catalogue's member
    // Gives the address of the first handle. The loader writes count handles from there, so the
    // member has to be an array of at least that size when count is above 1.
    ImageHandle* (*handles)(AssetCatalogue&);  // where their handles go
    const char* stem;  // below Resources/Images/: the file, or what comes before the number
    // A row without numbering has 1: picturePath gives the same path for each i there, so a higher
    // count would load one file several times.
    int count;
    Numbering numbering;
    // Used only after a digit or letter; without numbering the stem already holds the extension.
    const char* suffix;  // what comes after the number
    int width;
    int height;
};

// Sounds have no numbered rows, so one pointer to a member is enough where pictures need a
// function.
struct SoundFile {
    const char* role;
    SoundHandle AssetCatalogue::*handle;
    // Includes the Sounds or Musics folder, since the loader puts only kResourcesFolder in front
    // of it.
    const char* path;  // below Resources/
};

// The 34 rows stand for 98 pictures, as numbered rows count for several: glyphDigit, glyphColon
// and glyphLetter alone give 10 + 1 + 26 = 37. Pictures of different sizes need rows of their own,
// so playerBullet has three, at 16, 24 and 32 pixels. The lambdas capture nothing, which lets them
// convert to the plain function pointer that handles is.
inline constexpr PictureFiles kPictureFiles[] = {
    {"glyphDigit", [](AssetCatalogue& a) { return a.glyphDigit; }, "Common/Fonts/8x16/Number/", 10,
     Numbering::Digits, ".png", 16, 32},
    {"glyphColon", [](AssetCatalogue& a) { return &a.glyphColon; },
     "Common/Fonts/8x16/Symbol/colon.png", 1, Numbering::None, "", 16, 32},
    {"glyphLetter", [](AssetCatalogue& a) { return a.glyphLetter; }, "Common/Fonts/8x16/Uppercase/",
     26, Numbering::Letters, ".png", 16, 32},
    {"slotSheet", [](AssetCatalogue& a) { return &a.slotSheet; }, "Game/Slot/slot.png", 1,
     Numbering::None, "", 64, 960},
    {"slotStopLamp", [](AssetCatalogue& a) { return &a.slotStopLamp; },
     "Game/Slot/slotStopLamp.png", 1, Numbering::None, "", 32, 16},
    {"gameUi", [](AssetCatalogue& a) { return &a.gameUi; }, "Game/gameUI.png", 1, Numbering::None,
     "", 960, 960},
    {"titleBackground", [](AssetCatalogue& a) { return a.titleBackground; },
     "Title/Background/background", 4, Numbering::Digits, ".png", 960, 960},
    {"gameBackground", [](AssetCatalogue& a) { return a.gameBackground; },
     "Game/Background/background", 4, Numbering::Digits, ".png", 512, 960},
    {"playerShip", [](AssetCatalogue& a) { return &a.playerShip; }, "Game/Player/player.png", 1,
     Numbering::None, "", 32, 32},
    {"levelUpLogo", [](AssetCatalogue& a) { return &a.levelUpLogo; }, "Game/Player/levelUpLogo.png",
     1, Numbering::None, "", 104, 16},
    {"playerBullet[0]", [](AssetCatalogue& a) { return &a.playerBullet[0]; },
     "Game/Player/bullet_8x8.png", 1, Numbering::None, "", 16, 16},
    {"playerBullet[1]", [](AssetCatalogue& a) { return &a.playerBullet[1]; },
     "Game/Player/bullet_12x12.png", 1, Numbering::None, "", 24, 24},
    {"playerBullet[2]", [](AssetCatalogue& a) { return &a.playerBullet[2]; },
     "Game/Player/bullet_16x16.png", 1, Numbering::None, "", 32, 32},
    {"enemySprite[0]", [](AssetCatalogue& a) { return &a.enemySprite[0]; },
     "Game/Enemy/enemyNormal.png", 1, Numbering::None, "", 32, 32},
    {"enemySprite[1]", [](AssetCatalogue& a) { return &a.enemySprite[1]; },
     "Game/Enemy/enemyBig.png", 1, Numbering::None, "", 64, 64},
    {"enemySprite[2]", [](AssetCatalogue& a) { return &a.enemySprite[2]; },
     "Game/Enemy/enemySmall.png", 1, Numbering::None, "", 16, 16},
    {"enemyBullet[0]", [](AssetCatalogue& a) { return &a.enemyBullet[0]; },
     "Game/Enemy/bulletNormal.png", 1, Numbering::None, "", 16, 16},
    {"enemyBullet[1]", [](AssetCatalogue& a) { return &a.enemyBullet[1]; },
     "Game/Enemy/bulletBig.png", 1, Numbering::None, "", 32, 32},
    {"enemyBullet[2]", [](AssetCatalogue& a) { return &a.enemyBullet[2]; },
     "Game/Enemy/bulletSmall.png", 1, Numbering::None, "", 8, 8},
    {"expPlusLogo", [](AssetCatalogue& a) { return &a.expPlusLogo; }, "Game/GetLogo/exp+.png", 1,
     Numbering::None, "", 44, 14},
    {"moneyPlusLogo", [](AssetCatalogue& a) { return &a.moneyPlusLogo; }, "Game/GetLogo/money+.png",
     1, Numbering::None, "", 66, 14},
    {"rewardDigit", [](AssetCatalogue& a) { return a.rewardDigit; }, "Game/GetLogo/Fonts/", 10,
     Numbering::Digits, ".png", 10, 14},
    {"enemyHpBar", [](AssetCatalogue& a) { return &a.enemyHpBar; }, "Game/Enemy/hpBar.png", 1,
     Numbering::None, "", 36, 8},
    {"bossSprite", [](AssetCatalogue& a) { return &a.bossSprite; }, "Game/Enemy/boss.png", 1,
     Numbering::None, "", 256, 256},
    {"bossHpBar", [](AssetCatalogue& a) { return &a.bossHpBar; }, "Game/Enemy/bossHPBar.png", 1,
     Numbering::None, "", 512, 48},
    {"waveLogo", [](AssetCatalogue& a) { return &a.waveLogo; }, "Game/Wave/logo.png", 1,
     Numbering::None, "", 424, 96},
    {"waveDigit", [](AssetCatalogue& a) { return a.waveDigit; }, "Game/Wave/", 10,
     Numbering::Digits, ".png", 144, 160},
    {"waveFinal", [](AssetCatalogue& a) { return &a.waveFinal; }, "Game/Wave/final.png", 1,
     Numbering::None, "", 496, 128},
    {"explosionSmall", [](AssetCatalogue& a) { return a.explosionSmall; }, "Game/Effect/explosion",
     2, Numbering::Digits, ".png", 32, 32},
    {"explosionBig", [](AssetCatalogue& a) { return a.explosionBig; }, "Game/Effect/Big/explosion",
     6, Numbering::Digits, ".png", 128, 128},
    {"titleLogo", [](AssetCatalogue& a) { return &a.titleLogo; }, "Title/titleLogo.png", 1,
     Numbering::None, "", 768, 256},
    // The file name is spelled this way on disk.
    {"bulletSlotCursor", [](AssetCatalogue& a) { return &a.bulletSlotCursor; },
     "Game/bulletSlotCousor.png", 1, Numbering::None, "", 40, 40},
    {"clearUi", [](AssetCatalogue& a) { return &a.clearUi; }, "Clear/ui.png", 1, Numbering::None,
     "", 960, 960},
    {"gameOverLogo", [](AssetCatalogue& a) { return &a.gameOverLogo; }, "Gameover/gameoverLogo.png",
     1, Numbering::None, "", 784, 160},
};

// Each of the 17 rows fills one handle. Effects and music can share the table because both are
// loaded by loadSound.
inline constexpr SoundFile kSoundFiles[] = {
    {"buttonSound", &AssetCatalogue::buttonSound, "Sounds/Common/button.mp3"},
    {"hitSound", &AssetCatalogue::hitSound, "Sounds/Game/hit.mp3"},
    {"killSound", &AssetCatalogue::killSound, "Sounds/Game/kill.mp3"},
    {"playerShotSound", &AssetCatalogue::playerShotSound, "Sounds/Game/playerBulletShot.mp3"},
    {"bulletChangeSound", &AssetCatalogue::bulletChangeSound, "Sounds/Game/bulletChange.mp3"},
    {"levelUpSound", &AssetCatalogue::levelUpSound, "Sounds/Game/levelUp.mp3"},
    {"hpLowSound", &AssetCatalogue::hpLowSound, "Sounds/Game/hpLow.mp3"},
    {"waveChangeSound", &AssetCatalogue::waveChangeSound, "Sounds/Game/waveChange.mp3"},
    {"enemyShotSound", &AssetCatalogue::enemyShotSound, "Sounds/Game/enemyBulletShot.mp3"},
    {"teleportSound", &AssetCatalogue::teleportSound, "Sounds/Game/teleport.mp3"},
    {"slotRotateSound", &AssetCatalogue::slotRotateSound, "Sounds/Game/slotRotate.mp3"},
    {"slotStopSound", &AssetCatalogue::slotStopSound, "Sounds/Game/slotStop.mp3"},
    {"slotWinSound", &AssetCatalogue::slotWinSound, "Sounds/Game/slotWin.mp3"},
    {"titleMusic", &AssetCatalogue::titleMusic, "Musics/titleBGM.mp3"},
    {"gameMusic", &AssetCatalogue::gameMusic, "Musics/gameBGM.mp3"},
    {"clearMusic", &AssetCatalogue::clearMusic, "Musics/clear.mp3"},
    {"gameOverMusic", &AssetCatalogue::gameOverMusic, "Musics/gameoverBGM.mp3"},
};

// The path below Resources/Images/ of the row's picture number i.
inline std::string picturePath(const PictureFiles& files, int i)
{
    // The titleBackground row with i = 3 gives Title/Background/background3.png. i is not checked:
    // the caller keeps it from 0 to count - 1.
    switch (files.numbering) {
        case Numbering::Digits:
            return files.stem + std::to_string(i) + files.suffix;
        case Numbering::Letters:
            // 'A' + i is an int, so it is cast back to a character first: for i = 2 it is 67,
            // which has to become the letter C and not the text 67.
            return files.stem + std::string(1, static_cast<char>('A' + i)) + files.suffix;
        case Numbering::None:
            break;
    }
    // Reached without numbering, where i plays no part.
    return files.stem;
}

// The row that fills a role of the catalogue.
inline const PictureFiles& pictureFiles(std::string_view role)
{
    // Compares the text, not the pointers, and takes the first match. The whole role has to fit:
    // playerBullet[0] is found, playerBullet is not.
    for (const PictureFiles& files : kPictureFiles) {
        if (role == files.role) {
            return files;
        }
    }
    // An unknown role throws instead of giving an empty row, so callers need no check of the
    // result.
    throw std::invalid_argument("no picture for " + std::string(role));
}

// Works as pictureFiles does, but over the sound table, and throws std::invalid_argument for a
// role that is not there.
inline const SoundFile& soundFile(std::string_view role)
{
    for (const SoundFile& file : kSoundFiles) {
        if (role == file.role) {
            return file;
        }
    }
    throw std::invalid_argument("no sound for " + std::string(role));
}

}  // namespace varkelo
