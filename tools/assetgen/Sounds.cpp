/*
 * Makes the effects and the music in turn and passes each to the Output with the file that
 * soundFile() finds for its name.
 */
#include "Music.h"
#include "Output.h"
#include "SoundEffects.h"

namespace assetgen {

using varkelo::soundFile;

void generateSounds(Output& out)
{
    // The effects arrive already levelled against the music by their own functions, so nothing is
    // adjusted here.
    out.sound(soundFile("buttonSound"), buttonSound());
    out.sound(soundFile("hitSound"), hitSound());
    out.sound(soundFile("killSound"), killSound());
    out.sound(soundFile("playerShotSound"), playerShotSound());
    out.sound(soundFile("bulletChangeSound"), bulletChangeSound());
    out.sound(soundFile("levelUpSound"), levelUpSound());
    out.sound(soundFile("hpLowSound"), hpLowSound());
    out.sound(soundFile("waveChangeSound"), waveChangeSound());
    out.sound(soundFile("enemyShotSound"), enemyShotSound());
    out.sound(soundFile("teleportSound"), teleportSound());
    out.sound(soundFile("slotRotateSound"), slotRotateSound());
    out.sound(soundFile("slotStopSound"), slotStopSound());
    out.sound(soundFile("slotWinSound"), slotWinSound());
    // The four pieces of music pass 192 as a third argument, which the effects above leave out.
    out.sound(soundFile("titleMusic"), titleMusic(), 192);
    out.sound(soundFile("gameMusic"), gameMusic(), 192);
    out.sound(soundFile("clearMusic"), clearMusic(), 192);
    out.sound(soundFile("gameOverMusic"), gameOverMusic(), 192);
}

}  // namespace assetgen
