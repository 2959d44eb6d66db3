#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace varkelo::replay {

// How loud a stretch of 44.1 kHz stereo sounds, the way broadcast meters
// weigh it: both sides through a high shelf (the head) and a low cut, their
// mean squares summed over 400 ms blocks that overlap by three quarters, and
// the blocks averaged with silence and the quiet tail gated out (blocks
// under -70, then blocks 10 dB under the first average). In dB of full
// scale on that weighting (LUFS); -70 or lower when there is nothing to hear.
double integratedLoudness(const std::int16_t* interleaved, std::size_t frames);

// The left and right sides' correlation over the stretch: 1 when both carry
// the same, 0 when they are unrelated (and 1 for silence).
double sideCorrelation(const std::int16_t* interleaved, std::size_t frames);

// The samples of a 16-bit stereo 44.1 kHz PCM WAV as the replay tool writes
// it, interleaved; false with a message when the file is not one.
bool readStereoWav(const std::string& path, std::vector<std::int16_t>& samples, std::string& error);

}  // namespace varkelo::replay
