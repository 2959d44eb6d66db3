#pragma once

namespace varkelo {

// Where a sound is mixed: the music passes as recorded, the effects go
// through their own bus (EffectsBus) before both meet in the master stage.
enum class SoundBus { Music, Effects };

// The effects' own stage, between their sum and the master stage: a fixed
// level, then a gentle compressor that compares the loudness of the effects
// (not their single peaks) with the loudness of the music under them. A lone
// hit or fanfare plays as recorded, and so does a fight whose effects stay
// within a few dB of the music; a storm of shots and hits that would bury
// the music is held down to a few dB over it. The music itself is never
// touched, and under quiet or no music the effects are only held down from
// a floor on, and never by more than a fixed amount.
//
// The compressor is linked across both sides, so it never moves a sound
// from one side to the other.
class EffectsBus {
public:
    // The effects' level against the music (linear, 1: as recorded).
    static constexpr float kLevel = 1.0f;
    // How far (in dB of mean square) the effects may stand over the music
    // before the compressor starts to act, over a soft knee this wide.
    static constexpr float kAllowedOverDb = 8.0f;
    static constexpr float kKneeDb = 6.0f;
    // The music's loudness counts as at least this (dB of full scale), so
    // that effects over silence are not held down to nothing.
    static constexpr float kMusicFloorDb = -30.0f;
    // Beyond the allowance, every 3 dB more in comes out as 1 dB more, and
    // the compressor takes off at most this much.
    static constexpr float kRatio = 3.0f;
    static constexpr float kMostReductionDb = 10.0f;
    // How fast the effects' loudness rises and falls (200 ms and 1 s: a
    // lone short sound hardly moves it, a second of crowded play does), and
    // how the music's follows it (both ways 400 ms), in stereo frames.
    static constexpr float kAttackFrames = 8820.0f;
    static constexpr float kReleaseFrames = 44100.0f;
    static constexpr float kMusicFrames = 17640.0f;

    EffectsBus();

    // Takes `frames` stereo frames of summed effects (interleaved, 1.0 is
    // full scale) and turns them into what goes on to the master stage, in
    // place; `music` is the music of the same frames.
    void process(float* effects, const float* music, int frames);

    // The compressor's gain as it stands (1 while it is not acting), not
    // counting the level.
    float gain() const { return gain_; }

    // Back to rest.
    void reset();

private:
    float effects_ = 0.0f;  // followed mean squares
    float music_ = 0.0f;
    float gain_ = 1.0f;
    float attack_ = 0.0f;
    float release_ = 0.0f;
    float musicRate_ = 0.0f;
};

}  // namespace varkelo
