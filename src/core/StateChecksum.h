#pragma once

#include <cstdint>

#include "core/GameState.h"

namespace varkelo {

// A 64-bit fingerprint of everything that makes one game frame follow from the
// one before: scenes, fade, ship, shots, slot machine, progress, waves, every
// enemy slot with its shots, the boss and both backdrops. Platform handles
// (pictures, sounds, voices) are left out: they belong to the backend, and the
// game and the replay tool must agree on the checksum of the same play.
std::uint64_t stateChecksum(const GameState& g);

}  // namespace varkelo
