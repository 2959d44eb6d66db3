/*
 * Checks how addPadKeys turns a gamepad's state into key bytes in a keyboard state array. The
 * table test builds each pad with with(), runs it against a zeroed array and reads the result back
 * through keysDown() as a set of codes, so a missing key and an extra key both fail. The second
 * test starts from an array with keys already down and shows that they stay down when the pad adds
 * its own.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>

#include "platform/PadKeys.h"

namespace varkelo {
namespace {

// The keyboard state bytes of the keys the game reads.
constexpr int kEscape = 1;
constexpr int kOne = 2;
constexpr int kTwo = 3;
constexpr int kThree = 4;
constexpr int kW = 17;
constexpr int kA = 30;
constexpr int kS = 31;
constexpr int kD = 32;
constexpr int kLeftShift = 42;
constexpr int kSpace = 57;
// No row of the pad table expects this code, so in the second test it stands for a key held by the
// keyboard alone.
constexpr int kP = 25;

// The parameter is really a pointer, so the caller must pass at least kKeyCount bytes. A non-zero
// byte counts as down, whatever its value.
std::set<int> keysDown(const std::uint8_t keys[kKeyCount])
{
    std::set<int> down;
    for (int code = 0; code < kKeyCount; ++code) {
        if (keys[code] != 0) {
            down.insert(code);
        }
    }
    return down;
}

// Starts from a default PadState and returns it by value, so a table row names just the fields it
// changes.
PadState with(auto change)
{
    PadState pad;
    change(pad);
    return pad;
}

struct PadCase {
    const char* name;
    PadState pad;
    std::set<int> keys;
};

TEST(PadKeys, EachPadStateSetsItsKeys)
{
    const PadCase cases[] = {
        {"nothing held", {}, {}},
        // Exactly on the dead zone's edge is still inside it, whichever way.
        {"stick on the dead zone's edge, left",
         with([](PadState& p) { p.stickX = -kStickDeadZone; }),
         {}},
        {"stick on the dead zone's edge, right",
         with([](PadState& p) { p.stickX = kStickDeadZone; }),
         {}},
        {"stick on the dead zone's edge, up",
         with([](PadState& p) { p.stickY = -kStickDeadZone; }),
         {}},
        {"stick on the dead zone's edge, down",
         with([](PadState& p) { p.stickY = kStickDeadZone; }),
         {}},
        {"stick resting a little off centre",
         with([](PadState& p) {
             p.stickX = 3000;
             p.stickY = -2500;
         }),
         {}},
        {"stick just past the dead zone, left and up",
         with([](PadState& p) {
             // One unit past the edge is enough. Each axis is judged by itself, so a diagonal
             // gives two keys, and negative y means up.
             p.stickX = -kStickDeadZone - 1;
             p.stickY = -kStickDeadZone - 1;
         }),
         {kA, kW}},
        {"stick just past the dead zone, right and down",
         with([](PadState& p) {
             p.stickX = kStickDeadZone + 1;
             p.stickY = kStickDeadZone + 1;
         }),
         {kD, kS}},
        {"stick fully right and down",
         with([](PadState& p) {
             p.stickX = 32767;
             p.stickY = 32767;
         }),
         {kD, kS}},
        {"stick fully left, straight", with([](PadState& p) { p.stickX = -32768; }), {kA}},
        {"D-pad up and left",
         with([](PadState& p) {
             p.dpadUp = true;
             p.dpadLeft = true;
         }),
         {kW, kA}},
        {"D-pad down and right",
         with([](PadState& p) {
             p.dpadDown = true;
             p.dpadRight = true;
         }),
         {kS, kD}},
        {"D-pad left while the stick pushes right",
         with([](PadState& p) {
             // Opposite directions do not cancel: both keys are reported.
             p.dpadLeft = true;
             p.stickX = 20000;
         }),
         {kA, kD}},
        {"A fires", with([](PadState& p) { p.a = true; }), {kSpace}},
        {"left shoulder teleports", with([](PadState& p) { p.leftShoulder = true; }), {kLeftShift}},
        {"right shoulder teleports",
         with([](PadState& p) { p.rightShoulder = true; }),
         {kLeftShift}},
        {"X, Y and B choose the shot kinds",
         with([](PadState& p) {
             // The set shows which keys are down, not which button gave which; the row for Y alone
             // ties Y to kTwo.
             p.x = true;
             p.y = true;
             p.b = true;
         }),
         {kOne, kTwo, kThree}},
        {"Y alone", with([](PadState& p) { p.y = true; }), {kTwo}},
        {"Back just pressed", with([](PadState& p) { p.backHeldMs = 0; }), {}},
        {"Back held a moment short of a second",
         with([](PadState& p) { p.backHeldMs = kBackHoldToQuitMs - 1; }),
         {}},
        {"Back held a second",
         with([](PadState& p) { p.backHeldMs = kBackHoldToQuitMs; }),
         {kEscape}},
        {"Back held five seconds", with([](PadState& p) { p.backHeldMs = 5000; }), {kEscape}},
    };
    for (const PadCase& c : cases) {
        // Zeroed for each case, because addPadKeys leaves set bytes as they are and keys would
        // carry over.
        std::uint8_t keys[kKeyCount] = {};
        addPadKeys(c.pad, keys);
        EXPECT_EQ(keysDown(keys), c.keys) << c.name;
    }
}

TEST(PadKeys, KeepsWhatTheKeyboardHolds)
{
    std::uint8_t keys[kKeyCount] = {};
    keys[kSpace] = 1;
    keys[kP] = 1;
    keys[kD] = 1;
    addPadKeys({}, keys);
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(keysDown(keys), (std::set<int>{kSpace, kP, kD}));

    // The keyboard steers right, the pad fires and steers left: all are down.
    addPadKeys(with([](PadState& p) {
                   p.a = true;
                   p.stickX = -32768;
               }),
               keys);
    EXPECT_EQ(keysDown(keys), (std::set<int>{kSpace, kP, kD, kA}));
}

}  // namespace
}  // namespace varkelo
