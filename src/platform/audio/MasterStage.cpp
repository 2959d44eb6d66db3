#include "platform/audio/MasterStage.h"

#include <algorithm>
#include <cmath>

namespace varkelo {

namespace {

constexpr int kLineLength = MasterStage::kLookAhead + 1;

}  // namespace

MasterStage::MasterStage()
    : attack_(1.0f - std::exp(-1.0f / kAttackFrames)),
      release_(1.0f - std::exp(-1.0f / kReleaseFrames))
{
}

void MasterStage::reset()
{
    line_.fill(Held{});
    newest_ = 0;
    minimum_ = 1.0f;
    minimumAge_ = 0;
    gain_ = 1.0f;
    lowest_ = 1.0f;
}

float MasterStage::takeLowestGain()
{
    const float lowest = lowest_;
    lowest_ = 1.0f;
    return lowest;
}

// The lowest need in the line, and how long ago it came in; of equal needs
// the newest, which stays longest.
float MasterStage::windowMinimum() const
{
    float minimum = 2.0f;
    for (int age = 0; age < kLineLength; ++age) {
        const int index = (newest_ - age + kLineLength) % kLineLength;
        if (line_[static_cast<std::size_t>(index)].need < minimum) {
            minimum = line_[static_cast<std::size_t>(index)].need;
        }
    }
    return minimum;
}

void MasterStage::process(const float* in, std::int16_t* out, int frames)
{
    for (int frame = 0; frame < frames; ++frame) {
        const float left = in[2 * frame] * kHeadroom;
        const float right = in[2 * frame + 1] * kHeadroom;
        const float peak = std::max(std::fabs(left), std::fabs(right));
        const float need = peak > kCeiling ? kCeiling / peak : 1.0f;

        newest_ = (newest_ + 1) % kLineLength;
        line_[static_cast<std::size_t>(newest_)] = Held{left, right, need};
        if (need <= minimum_) {
            minimum_ = need;
            minimumAge_ = 0;
        } else if (++minimumAge_ >= kLineLength) {
            // The frame that held the minimum has left; find the next one.
            minimum_ = windowMinimum();
            minimumAge_ = 0;
            for (int age = 0; age < kLineLength; ++age) {
                const int index = (newest_ - age + kLineLength) % kLineLength;
                if (line_[static_cast<std::size_t>(index)].need == minimum_) {
                    minimumAge_ = age;
                    break;
                }
            }
        }

        const float rate = minimum_ < gain_ ? attack_ : release_;
        gain_ += (minimum_ - gain_) * rate;

        // The oldest frame in the line leaves now; the gain has been coming
        // down towards what it needs since it came in, and never lets it
        // past the ceiling.
        const Held& leaving = line_[static_cast<std::size_t>((newest_ + 1) % kLineLength)];
        const float applied = std::min(gain_, leaving.need);
        lowest_ = std::min(lowest_, applied);
        const float scale = applied * 32768.0f;
        const auto toSample = [](float value) {
            return static_cast<std::int16_t>(std::clamp(std::lrint(value), -32767L, 32767L));
        };
        out[2 * frame] = toSample(leaving.left * scale);
        out[2 * frame + 1] = toSample(leaving.right * scale);
    }
}

}  // namespace varkelo
