#include "Music.h"
#include "Output.h"
#include "SoundEffects.h"

namespace assetgen {

void generateSounds(Output& out)
{
    out.sound("Sounds/Common/button.mp3", buttonSound());
    out.sound("Sounds/Game/hit.mp3", hitSound());
    out.sound("Sounds/Game/kill.mp3", killSound());
    out.sound("Sounds/Game/playerBulletShot.mp3", playerShotSound());
    out.sound("Sounds/Game/bulletChange.mp3", bulletChangeSound());
    out.sound("Sounds/Game/levelUp.mp3", levelUpSound());
    out.sound("Sounds/Game/hpLow.mp3", hpLowSound());
    out.sound("Sounds/Game/waveChange.mp3", waveChangeSound());
    out.sound("Sounds/Game/enemyBulletShot.mp3", enemyShotSound());
    out.sound("Sounds/Game/teleport.mp3", teleportSound());
    out.sound("Sounds/Game/slotRotate.mp3", slotRotateSound());
    out.sound("Sounds/Game/slotStop.mp3", slotStopSound());
    out.sound("Sounds/Game/slotWin.mp3", slotWinSound());
    out.sound("Musics/titleBGM.mp3", titleMusic(), 128);
    out.sound("Musics/gameBGM.mp3", gameMusic(), 128);
    out.sound("Musics/clear.mp3", clearMusic(), 128);
    out.sound("Musics/gameoverBGM.mp3", gameOverMusic(), 128);
}

}  // namespace assetgen
