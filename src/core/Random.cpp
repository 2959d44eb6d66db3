#include "core/Random.h"

namespace varkelo {

namespace {

constexpr std::int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr std::int64_t kMultiplier = 16807;
// The lags of the additive step: r[i] = r[i - 3] + r[i - 31].
constexpr std::uint32_t kShortLag = 3;
constexpr std::uint32_t kLongLag = 31;
// The table the seed fills, and how many outputs are thrown away after it.
constexpr std::uint32_t kSeededWords = 34;
constexpr std::uint32_t kWarmUp = 310;
constexpr std::uint32_t kRingMask = 31;

std::uint32_t step(Random& random)
{
    const std::uint32_t i = random.index;
    const std::uint32_t sum =
        random.ring[(i - kShortLag) & kRingMask] + random.ring[(i - kLongLag) & kRingMask];
    random.ring[i & kRingMask] = sum;  // r[i - 32] is needed no more
    random.index = i + 1;
    return sum;
}

}  // namespace

void seedRandom(Random& random, std::uint32_t seed)
{
    // r[0] is the seed's own 32 bits; the multiplicative step takes it as a
    // signed word.
    std::int64_t word = static_cast<std::int32_t>(seed == 0 ? 1 : seed);
    random.ring[0] = static_cast<std::uint32_t>(word);
    for (std::uint32_t i = 1; i < kLongLag; ++i) {
        word = word * kMultiplier % kModulus;
        if (word < 0) {
            word += kModulus;
        }
        random.ring[i] = static_cast<std::uint32_t>(word);
    }
    // r[31..33] repeat r[0..2]; r[32] and r[33] take the places of r[0] and
    // r[1], which no later step reads.
    for (std::uint32_t i = kLongLag; i < kSeededWords; ++i) {
        random.ring[i & kRingMask] = random.ring[i - kLongLag];
    }
    random.index = kSeededWords;
    for (std::uint32_t i = 0; i < kWarmUp; ++i) {
        step(random);
    }
}

int nextRandom(Random& random)
{
    return static_cast<int>(step(random) >> 1);
}

}  // namespace varkelo
