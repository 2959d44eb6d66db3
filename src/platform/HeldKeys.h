#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace varkelo {

// Keys the game must not see until they have been let go: those still down
// when the game comes back from a pause (pressed while it was paused, or
// held from before it, across a lost focus too). Until a key is seen up
// once, it reads as up in the game's key state.
// Both backends keep one and tell it of every paused and game frame.
class HeldKeys {
public:
    // A paused frame was shown: what is down at the next game frame was
    // pressed or held while the game could not see it.
    void pausedFrame() { pausedSinceGameFrame_ = true; }
    // A game frame's key state, with the keys held back cleared: after a
    // paused frame every key down is held back, and a held key that reads up
    // is let through from then on.
    void gameFrame(std::uint8_t keys[kKeyCount]);

private:
    bool held_[kKeyCount] = {};
    bool pausedSinceGameFrame_ = false;
};

}  // namespace varkelo
