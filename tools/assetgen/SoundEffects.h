#pragma once

#include "Synth.h"

namespace assetgen {

Samples buttonSound();
Samples hitSound();
Samples killSound();
Samples playerShotSound();
Samples bulletChangeSound();
Samples levelUpSound();
Samples hpLowSound();
Samples waveChangeSound();
Samples enemyShotSound();
Samples teleportSound();
Samples slotRotateSound();
Samples slotStopSound();
Samples slotWinSound();

// The loudest sample of a sound that the game plays at twice the volume.
constexpr float kDoubledPeak = 0.4f;
// The loudest sample of every other sound.
constexpr float kEffectPeak = 0.85f;

}  // namespace assetgen
