#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace varkelo {

// Keys the game must not see until they have been let go: those still down
// when the game comes back from a pause (pressed while it was paused, or
// held from before it, across a lost focus too). Until a key is seen up
// once, it reads as up in the game's key state.
class HeldKeys {
public:
    // Every key down in the state is held back from now on.
    void holdBack(const std::uint8_t keys[kKeyCount]);
    // Clears the bytes of the keys held back; a held key that reads up is
    // let through from then on.
    void apply(std::uint8_t keys[kKeyCount]);

private:
    bool held_[kKeyCount] = {};
};

}  // namespace varkelo
