/*
 * Checks how a game pad becomes bytes in the game's key state, at two levels. The PadKeys tests
 * hand made-up PadState values straight to addPadKeys and padWantsPause, without SDL. The
 * SdlPlatformGamepad tests attach a virtual SDL joystick and run whole platform frames, so a press
 * passes through SDL and SdlPlatform before readKeys returns it. Both levels compare the complete
 * set of held keys, so an extra key fails a test just as a missing one does.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "platform/sdl/PadKeys.h"
#include "platform/sdl/SdlPlatform.h"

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
constexpr int kP = 25;

// The parameter is really a pointer, so the caller must supply kKeyCount bytes. Any non-zero byte
// counts as held.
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

// The change has to take its PadState by reference; taken by value, its edits would be lost and
// the default pad returned.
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
        {"stick at the edge of the dead zone",
         with([](PadState& p) {
             // Exactly at the limit still counts as centred on both sides; the later row one step
             // further out gives keys.
             p.stickX = -kStickDeadZone;
             p.stickY = kStickDeadZone;
         }),
         {}},
        {"stick resting a little off centre",
         with([](PadState& p) {
             p.stickX = 3000;
             p.stickY = -2500;
         }),
         {}},
        {"stick just past the dead zone, left and up",
         with([](PadState& p) {
             p.stickX = -kStickDeadZone - 1;
             // Negative Y is up, hence W here and S for the positive value in the next row.
             p.stickY = -kStickDeadZone - 1;
         }),
         {kA, kW}},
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
             // Opposite directions do not cancel out: D-pad and stick each add their own key.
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
             p.x = true;
             p.y = true;
             p.b = true;
         }),
         {kOne, kTwo, kThree}},
        {"Y alone", with([](PadState& p) { p.y = true; }), {kTwo}},
        {"Start is no key", with([](PadState& p) { p.start = true; }), {}},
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
        // Cleared for each row, because addPadKeys leaves keys that are already set and one row
        // would leak into the next.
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
    // A pad at rest adds nothing and must not clear anything either.
    addPadKeys({}, keys);
    EXPECT_EQ(keysDown(keys), (std::set<int>{kSpace, kP, kD}));

    // The keyboard steers right, the pad fires and steers left: all are down.
    addPadKeys(with([](PadState& p) {
                   p.a = true;
                   p.stickX = -32768;
               }),
               keys);
    // Space was held already, so the pad's A changes nothing there and only the A key is new.
    EXPECT_EQ(keysDown(keys), (std::set<int>{kSpace, kP, kD, kA}));
}

// Pause is asked for through padWantsPause, not through a key; the table above expects no key for
// Start.
TEST(PadKeys, OnlyStartAsksForThePause)
{
    EXPECT_FALSE(padWantsPause({}));
    EXPECT_FALSE(padWantsPause(with([](PadState& p) {
        p.a = true;
        p.backHeldMs = 2000;
    })));
    EXPECT_TRUE(padWantsPause(with([](PadState& p) { p.start = true; })));
}

// A pad made by SDL itself, plugged into the running platform: its presses
// reach the game's key state frame by frame, and pulling it out lets go.
class SdlPlatformGamepad : public ::testing::Test {
protected:
    void SetUp() override
    {
        // SDL reads the driver names when it starts its subsystems, so they are set before
        // openWindow. The final 1 replaces a value already in the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The offscreen window never has the focus, and SDL drops pad input
        // while no window of the program has it.
        setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1);
        platform_.openWindow("Varkelo", 960, 960, true);
    }
    void TearDown() override
    {
        // The two fields tell how far plugIn got, so a test that stopped early or pulled the pad
        // out releases only what is still there.
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
        }
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
        }
        platform_.closeWindow();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS");
    }

    void plugIn()
    {
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        // With this type and the full counts, SDL maps the pad itself in enum order, which is why
        // button() and axis() can pass controller enums as raw joystick indices.
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        joystick_ = SDL_JoystickOpen(index_);
        ASSERT_NE(joystick_, nullptr) << SDL_GetError();
    }

    void pullOut()
    {
        SDL_JoystickClose(joystick_);
        // Cleared so that TearDown does not release the pad a second time and plugIn can be called
        // again.
        joystick_ = nullptr;
        SDL_JoystickDetachVirtual(index_);
        index_ = -1;
    }

    // One frame of the game: messages, then the sampled keys.
    std::set<int> frame()
    {
        EXPECT_FALSE(platform_.pumpMessages());
        platform_.startFrame();
        // Left unset on purpose of nothing but readKeys, which has to write all kKeyCount bytes.
        std::uint8_t keys[kKeyCount];
        platform_.readKeys(keys);
        platform_.finishFrame();
        return keysDown(keys);
    }

    void button(SDL_GameControllerButton which, bool down)
    {
        // This only stores the new state; the game sees it at the next frame().
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis which, int value)
    {
        SDL_JoystickSetVirtualAxis(joystick_, which, static_cast<Sint16>(value));
    }

    SdlPlatform platform_;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

TEST_F(SdlPlatformGamepad, PressesReachTheKeyStateAndLetGoWhenUnplugged)
{
    EXPECT_EQ(frame(), std::set<int>{});
    plugIn();
    EXPECT_EQ(frame(), std::set<int>{});

    button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(frame(), std::set<int>{kSpace});
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(frame(), (std::set<int>{kSpace, kLeftShift, kD}));
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    // Not quite centred, but within the dead zone, so D must be let go.
    axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(frame(), std::set<int>{kOne});

    // Pulled out while X is down: the key is up at the next frame.
    pullOut();
    EXPECT_EQ(frame(), std::set<int>{});

    // Plugged in again, it works as before.
    plugIn();
    button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    // Only W: the X press from before the unplugging must not come back.
    EXPECT_EQ(frame(), std::set<int>{kW});
}

TEST_F(SdlPlatformGamepad, BackQuitsOnlyWhenHeldForASecond)
{
    plugIn();
    frame();
    // A short press first, so that the second one shows the hold time starting again from zero.
    button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(frame(), std::set<int>{});
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(frame(), std::set<int>{});

    button(SDL_CONTROLLER_BUTTON_BACK, true);
    // Taken before the frame that first sees the press, so the time measured here is never shorter
    // than the platform's own.
    const Uint32 pressed = SDL_GetTicks();
    EXPECT_EQ(frame(), std::set<int>{});
    // Stops 200 ms early to leave room for a slow frame. With a limit of 1000 ms, the loop ends at
    // about 800 and the delay below brings it to 1100 or more, past the limit.
    while (SDL_GetTicks() - pressed < kBackHoldToQuitMs - 200) {
        EXPECT_EQ(frame(), std::set<int>{}) << SDL_GetTicks() - pressed << " ms";
    }
    // No frames run during the wait, so the hold must be measured by the clock and not by counting
    // frames.
    SDL_Delay(300);
    EXPECT_EQ(frame(), std::set<int>{kEscape});
    button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(frame(), std::set<int>{});
}

}  // namespace
}  // namespace varkelo
