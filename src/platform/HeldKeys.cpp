/*
 * Masks keys in the game's key array: holdBack only adds flags, so repeated calls accumulate, and
 * apply drops a flag once its key reads up.
 */
#include "platform/HeldKeys.h"

namespace varkelo {

void HeldKeys::holdBack(const std::uint8_t keys[kKeyCount])
{
    for (int code = 0; code < kKeyCount; ++code) {
        if (keys[code] != 0) {
            held_[code] = true;
        }
    }
}

void HeldKeys::apply(std::uint8_t keys[kKeyCount])
{
    for (int code = 0; code < kKeyCount; ++code) {
        if (keys[code] == 0) {
            held_[code] = false;
        } else if (held_[code]) {
            keys[code] = 0;
        }
    }
}

}  // namespace varkelo
