#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/Platform.h"
#include "shell/KeyScript.h"

namespace varkelo {

// The keyboard of every frame, from a key script's events: what the game's
// playback and the replay tool give the game to read.
class KeyPlayer {
public:
    explicit KeyPlayer(std::vector<KeyEvent> events);

    // Sets the keys as they stand from this frame's key read on. Once per
    // frame: a frame put off (paused) keeps the keys it was given.
    void apply(int frame, std::uint8_t keys[kKeyCount]);

private:
    std::vector<KeyEvent> events_;  // by frame, in their order within a frame
    std::size_t next_ = 0;
    int applied_ = -1;
    std::vector<int> tapped_;
};

}  // namespace varkelo
