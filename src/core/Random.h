#pragma once

#include <cstdint>

// The game's random numbers: an additive lagged Fibonacci generator whose
// table is filled from the seed by the minimal standard multiplicative
// generator. It gives the very sequence that the game drew from the C
// library on the machines it was first played on, and now gives it on every
// machine, so a seed and the keys pressed decide every frame.

namespace varkelo {

struct Random {
    // The last 32 outputs of the additive step, before the halving; the
    // newest is at position (index - 1) % 32.
    std::uint32_t ring[32] = {};
    std::uint32_t index = 0;
};

// The largest value nextRandom gives.
constexpr int kRandomMax = 2147483647;

// Starts the sequence for a seed; seeds 0 and 1 give the same sequence.
void seedRandom(Random& random, std::uint32_t seed);

// The next number of the sequence, 0 to kRandomMax.
int nextRandom(Random& random);

}  // namespace varkelo
