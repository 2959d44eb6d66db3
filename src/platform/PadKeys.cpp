/*
 * Turns the merged pad state into presses in the keyboard state bytes, one pressIf call per key,
 * so that whoever reads the bytes sees pad and keyboard input alike.
 */
#include "platform/PadKeys.h"

namespace varkelo {

namespace {

// Keyboard state bytes (PC set-1 scan codes) the pad stands in for.
constexpr int kEscape = 0x01;
constexpr int kOne = 0x02;
constexpr int kTwo = 0x03;
constexpr int kThree = 0x04;
constexpr int kW = 0x11;
constexpr int kA = 0x1E;
constexpr int kS = 0x1F;
constexpr int kD = 0x20;
constexpr int kLeftShift = 0x2A;
constexpr int kSpace = 0x39;

void pressIf(bool down, int code, std::uint8_t keys[kKeyCount])
{
    if (down) {
        keys[code] = 1;
    }
}

}  // namespace

void addPadKeys(const PadState& pad, std::uint8_t keys[kKeyCount])
{
    // The comparisons are strict: a stickY of -10001 presses W, -10000 does not. Opposite inputs,
    // such as D-pad up with the stick down, set both W and S.
    pressIf(pad.dpadUp || pad.stickY < -kStickDeadZone, kW, keys);
    pressIf(pad.dpadDown || pad.stickY > kStickDeadZone, kS, keys);
    pressIf(pad.dpadLeft || pad.stickX < -kStickDeadZone, kA, keys);
    pressIf(pad.dpadRight || pad.stickX > kStickDeadZone, kD, keys);
    pressIf(pad.a, kSpace, keys);
    pressIf(pad.leftShoulder || pad.rightShoulder, kLeftShift, keys);
    pressIf(pad.x, kOne, keys);
    pressIf(pad.y, kTwo, keys);
    pressIf(pad.b, kThree, keys);
    pressIf(pad.backHeldMs >= kBackHoldToQuitMs, kEscape, keys);
}

}  // namespace varkelo
