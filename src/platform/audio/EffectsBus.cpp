/*
 * Follows the mean square of the effects and of the music frame by frame, and from the distance
 * between them in decibels sets one gain for both sides of the effects. The followed loudness and
 * the gain carry over from one process() call to the next, so consecutive blocks must come in
 * playing order, and reset() is for a break in the sound.
 */
#include "platform/audio/EffectsBus.h"

#include <algorithm>
#include <cmath>

namespace varkelo {

namespace {

float decibels(float meanSquare)
{
    // The small term keeps silence finite: a mean square of 0 gives -120 dB instead of minus
    // infinity.
    return 10.0f * std::log10(meanSquare + 1e-12f);
}

// The compressor's gain in dB (0 or less) for effects `over` dB over what
// they may be.
float reductionDb(float over)
{
    const float half = EffectsBus::kKneeDb / 2.0f;
    // With a ratio of 3 the slope is -2/3, so 9 dB over gives -6 dB. The knee meets this line
    // without a step: at 3 dB over both branches give -2 dB.
    const float slope = 1.0f / EffectsBus::kRatio - 1.0f;
    float reduction = 0.0f;
    if (over >= half) {
        reduction = slope * over;
    } else if (over > -half) {
        const float into = over + half;
        reduction = slope * into * into / (2.0f * EffectsBus::kKneeDb);
    }
    return std::max(reduction, -EffectsBus::kMostReductionDb);
}

// The gain is worked out afresh every this many frames and glides there.
constexpr int kGainStep = 16;
// Sixteen steps of an eighth cover about 88% of the way to the target, which avoids audible jumps.
constexpr float kGlide = 0.125f;

}  // namespace

EffectsBus::EffectsBus()
    : attack_(1.0f - std::exp(-1.0f / kAttackFrames)),
      release_(1.0f - std::exp(-1.0f / kReleaseFrames)),
      musicRate_(1.0f - std::exp(-1.0f / kMusicFrames))
{
}

void EffectsBus::reset()
{
    effects_ = 0.0f;
    music_ = 0.0f;
    gain_ = 1.0f;
}

void EffectsBus::process(float* effects, const float* music, int frames)
{
    for (int first = 0; first < frames; first += kGainStep) {
        const int last = std::min(first + kGainStep, frames);
        for (int frame = first; frame < last; ++frame) {
            const float left = effects[2 * frame] * kLevel;
            const float right = effects[2 * frame + 1] * kLevel;
            const float square = 0.5f * (left * left + right * right);
            effects_ += (square - effects_) * (square > effects_ ? attack_ : release_);
            const float musicSquare = 0.5f * (music[2 * frame] * music[2 * frame] +
                                              music[2 * frame + 1] * music[2 * frame + 1]);
            music_ += (musicSquare - music_) * musicRate_;
        }
        // Effects at -10 dB over silent music count against the -30 dB floor: -10 + 30 - 8 = 12 dB
        // over, hence -8 dB and a gain of about 0.4.
        const float over =
            decibels(effects_) - std::max(decibels(music_), kMusicFloorDb) - kAllowedOverDb;
        const float target = std::pow(10.0f, reductionDb(over) / 20.0f);
        for (int frame = first; frame < last; ++frame) {
            gain_ += (target - gain_) * kGlide;
            effects[2 * frame] *= kLevel * gain_;
            effects[2 * frame + 1] *= kLevel * gain_;
        }
    }
}

}  // namespace varkelo
