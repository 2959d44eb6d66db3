#pragma once

#include <array>
#include <cstdint>

namespace varkelo {

// The last stage of the mix, after every voice has been summed: a fixed
// headroom, then a peak limiter that looks a short way ahead, so that the
// output never reaches full scale however many loud voices pile up, while a
// mix that stays under the ceiling passes through unchanged.
//
// The gain comes down over the look-ahead, before the peak that needs it
// arrives, and recovers slowly, so a burst of effects lowers the whole mix a
// little for a moment instead of clipping it or making it pump.
class MasterStage {
public:
    // Every voice's sum is first scaled by this (-3 dB).
    static constexpr float kHeadroom = 0.70710678f;
    // The limiter keeps every sample at or below this (about -1 dBFS).
    static constexpr float kCeiling = 0.89f;
    // How far ahead the limiter sees, in stereo frames (about 1.5 ms);
    // everything comes out this much late.
    static constexpr int kLookAhead = 64;
    // Time constants of the limiter's gain, in stereo frames.
    static constexpr float kAttackFrames = kLookAhead / 6.0f;
    static constexpr float kReleaseFrames = 0.25f * 44100.0f;

    MasterStage();

    // Takes `frames` stereo frames of summed voices (interleaved, 1.0 is
    // full scale, any size) and writes as many 16-bit frames.
    void process(const float* in, std::int16_t* out, int frames);

    // The limiter's gain as it stands (1 when it is not limiting).
    float gain() const { return gain_; }
    // The lowest gain the limiter applied since the last call (1 when it
    // did not limit).
    float takeLowestGain();

    // Back to silence, with the limiter at rest.
    void reset();

private:
    struct Held {
        float left = 0.0f;
        float right = 0.0f;
        float need = 1.0f;  // the gain this frame needs to stay under the ceiling
    };

    float windowMinimum() const;

    std::array<Held, kLookAhead + 1> line_{};
    int newest_ = 0;  // index of the frame that came in last
    float minimum_ = 1.0f;
    int minimumAge_ = 0;  // frames since the minimum came in
    float gain_ = 1.0f;
    float lowest_ = 1.0f;
    float attack_ = 0.0f;
    float release_ = 0.0f;
};

}  // namespace varkelo
