/*
 * Edits the caller's key array in place, hiding keys held since a pause.
 */
#include "platform/HeldKeys.h"

namespace varkelo {

void HeldKeys::gameFrame(std::uint8_t keys[kKeyCount])
{
    if (pausedSinceGameFrame_) {
        pausedSinceGameFrame_ = false;
        for (int code = 0; code < kKeyCount; ++code) {
            if (keys[code] != 0) {
                held_[code] = true;
            }
        }
    }
    // Runs after the marking above, so the first frame back is masked too.
    for (int code = 0; code < kKeyCount; ++code) {
        if (keys[code] == 0) {
            held_[code] = false;
        } else if (held_[code]) {
            keys[code] = 0;
        }
    }
}

}  // namespace varkelo
