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

// The game music's RMS level, in dB of full scale: the effects are levelled
// round it, each by the RMS of its loudest 100 ms at the volume the game plays
// it at.
constexpr double kMusicLevel = -19.0;

}  // namespace assetgen
