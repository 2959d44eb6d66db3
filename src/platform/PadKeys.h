#pragma once

#include <cstdint>

#include "platform/Platform.h"

namespace varkelo {

// What the gamepads say at the start of a frame, all connected pads together:
// a button is down when it is down on any pad.
struct PadState {
    // Left stick, -32768..32767; negative is left and up.
    int stickX = 0;
    int stickY = 0;
    bool dpadUp = false;
    bool dpadDown = false;
    bool dpadLeft = false;
    bool dpadRight = false;
    bool a = false;  // bottom face button (Cross)
    bool b = false;  // right face button (Circle)
    bool x = false;  // left face button (Square)
    bool y = false;  // top face button (Triangle)
    bool leftShoulder = false;
    bool rightShoulder = false;
    // How long Back has been held without a break, in milliseconds; 0 when up.
    std::uint32_t backHeldMs = 0;
};

// A stick position within this distance of the centre on an axis counts as
// not pushed that way, so a worn stick resting off centre does not steer.
constexpr int kStickDeadZone = 10000;
// Back quits only after being held this long; a short press does nothing.
constexpr std::uint32_t kBackHoldToQuitMs = 1000;

// Sets the keyboard state bytes the pad presses: stick and D-pad steer as W, A,
// S, D; A fires as Space; either shoulder teleports as left Shift; X, Y and B
// choose the shot kinds as 1, 2 and 3; Back held long enough quits as Escape.
// Bytes are only ever set, never cleared, so a key is down when the keyboard or
// the pad says so. Start is no key: it asks for the pause (Gamepads).
void addPadKeys(const PadState& pad, std::uint8_t keys[kKeyCount]);

}  // namespace varkelo
