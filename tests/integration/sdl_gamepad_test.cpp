#include <gtest/gtest.h>

#include <SDL.h>
#include <stdlib.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <string>

#include "platform/PadKeys.h"
#include "platform/window/Gamepads.h"
#include "platform/window/SdlPlatform.h"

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

// A pad made by SDL itself, plugged in and pulled out at will. SDL must be
// up with its game controller layer.
class VirtualPad {
public:
    ~VirtualPad() { pullOut(); }

    void plugIn()
    {
        SDL_VirtualJoystickDesc desc;
        std::memset(&desc, 0, sizeof desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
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
        if (joystick_ != nullptr) {
            SDL_JoystickClose(joystick_);
            joystick_ = nullptr;
        }
        if (index_ >= 0) {
            SDL_JoystickDetachVirtual(index_);
            index_ = -1;
        }
    }

    // The virtual pad's buttons and axes are numbered as SDL's controller ones.
    void button(SDL_GameControllerButton which, bool down)
    {
        SDL_JoystickSetVirtualButton(joystick_, which, down ? 1 : 0);
    }
    void axis(SDL_GameControllerAxis which, int value)
    {
        SDL_JoystickSetVirtualAxis(joystick_, which, static_cast<Sint16>(value));
    }

private:
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
};

// SDL drops pad input while no window of the program has the focus, and the
// windows of these tests never have it.
class PadInBackground : public ::testing::Test {
protected:
    void SetUp() override { setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 1); }
    void TearDown() override { unsetenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS"); }
};

// The pad plugged into the running platform: its presses reach the game's key
// state frame by frame, and pulling it out lets go.
class SdlPlatformGamepad : public PadInBackground {
protected:
    void SetUp() override
    {
        PadInBackground::SetUp();
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        platform_.openWindow("Varkelo", 960, 960);
    }
    void TearDown() override
    {
        pad_.pullOut();
        platform_.closeWindow();
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("SDL_AUDIODRIVER");
        PadInBackground::TearDown();
    }

    // One frame of the game: messages, then the sampled keys.
    std::set<int> frame()
    {
        EXPECT_FALSE(platform_.pumpMessages());
        platform_.startFrame();
        std::uint8_t keys[kKeyCount];
        platform_.readKeys(keys);
        platform_.finishFrame();
        return keysDown(keys);
    }

    SdlPlatform platform_;
    VirtualPad pad_;
};

TEST_F(SdlPlatformGamepad, PressesReachTheKeyStateAndLetGoWhenUnplugged)
{
    EXPECT_EQ(frame(), std::set<int>{});
    pad_.plugIn();
    EXPECT_EQ(frame(), std::set<int>{});

    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(frame(), std::set<int>{kSpace});
    pad_.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    EXPECT_EQ(frame(), (std::set<int>{kSpace, kLeftShift, kD}));
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    pad_.button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTX, 4000);
    pad_.button(SDL_CONTROLLER_BUTTON_X, true);
    EXPECT_EQ(frame(), std::set<int>{kOne});
    // Start is no key.
    pad_.button(SDL_CONTROLLER_BUTTON_X, false);
    pad_.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_EQ(frame(), std::set<int>{});
    pad_.button(SDL_CONTROLLER_BUTTON_START, false);

    // Pulled out while B is down: the key is up at the next frame.
    pad_.button(SDL_CONTROLLER_BUTTON_B, true);
    EXPECT_EQ(frame(), std::set<int>{kThree});
    pad_.pullOut();
    EXPECT_EQ(frame(), std::set<int>{});

    // Plugged in again, it works as before.
    pad_.plugIn();
    pad_.button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    EXPECT_EQ(frame(), std::set<int>{kW});
}

TEST_F(SdlPlatformGamepad, BackQuitsOnlyWhenHeldForASecond)
{
    pad_.plugIn();
    frame();
    pad_.button(SDL_CONTROLLER_BUTTON_BACK, true);
    EXPECT_EQ(frame(), std::set<int>{});
    pad_.button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(frame(), std::set<int>{});

    // The hold starts at the first frame that sees Back, between these two.
    pad_.button(SDL_CONTROLLER_BUTTON_BACK, true);
    const Uint32 before = SDL_GetTicks();
    EXPECT_EQ(frame(), std::set<int>{});
    const Uint32 seen = SDL_GetTicks();
    for (;;) {
        const std::set<int> keys = frame();
        const Uint32 held = SDL_GetTicks() - before;  // at least what the frame saw
        if (held >= kBackHoldToQuitMs) {
            break;
        }
        EXPECT_EQ(keys, std::set<int>{}) << held << " ms";
    }
    while (SDL_GetTicks() - seen < kBackHoldToQuitMs) {
        SDL_Delay(5);
    }
    EXPECT_EQ(frame(), std::set<int>{kEscape});
    pad_.button(SDL_CONTROLLER_BUTTON_BACK, false);
    EXPECT_EQ(frame(), std::set<int>{});
}

// Start is the pad's pause key; a pad button held across the pause counts
// only once it has been let go, like a keyboard key.
TEST_F(SdlPlatformGamepad, StartTogglesThePauseAndHeldButtonsWaitForARelease)
{
    pad_.plugIn();
    frame();
    EXPECT_FALSE(platform_.takeWindowRequests().togglePause);
    pad_.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_FALSE(platform_.pumpMessages());
    EXPECT_TRUE(platform_.takeWindowRequests().togglePause);
    EXPECT_FALSE(platform_.pumpMessages());
    EXPECT_FALSE(platform_.takeWindowRequests().togglePause) << "held, not pressed again";
    pad_.button(SDL_CONTROLLER_BUTTON_START, false);

    // Paused: A is pressed, and Start again to go on.
    EXPECT_FALSE(platform_.pumpMessages());
    platform_.startPausedFrame();
    platform_.finishFrame();
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    pad_.button(SDL_CONTROLLER_BUTTON_START, true);
    EXPECT_FALSE(platform_.pumpMessages());
    EXPECT_TRUE(platform_.takeWindowRequests().togglePause);
    platform_.startPausedFrame();
    platform_.finishFrame();
    pad_.button(SDL_CONTROLLER_BUTTON_START, false);

    EXPECT_EQ(frame(), std::set<int>{}) << "A was pressed during the pause";
    pad_.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);
    EXPECT_EQ(frame(), std::set<int>{kW});
    pad_.button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(frame(), std::set<int>{kW});
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    EXPECT_EQ(frame(), (std::set<int>{kW, kSpace}));
}

// The pads on their own, with no window: Start asks for the pause once per
// press, from the messages alone.
class GamepadsStart : public PadInBackground {
protected:
    void SetUp() override
    {
        PadInBackground::SetUp();
        pads_.start();
        pad_.plugIn();
        pump();
        ASSERT_EQ(pads_.count(), 1);
    }
    void TearDown() override
    {
        pad_.pullOut();
        pads_.stop();
        PadInBackground::TearDown();
    }
    void pump()
    {
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            pads_.handleEvent(event);
        }
    }

    Gamepads pads_;
    VirtualPad pad_;
};

TEST_F(GamepadsStart, AsksForThePauseOncePerPress)
{
    EXPECT_FALSE(pads_.takePausePress());
    pad_.button(SDL_CONTROLLER_BUTTON_START, true);
    pump();
    EXPECT_TRUE(pads_.takePausePress());
    EXPECT_FALSE(pads_.takePausePress());
    // Held on, then let go: no second request.
    pump();
    EXPECT_FALSE(pads_.takePausePress());
    pad_.button(SDL_CONTROLLER_BUTTON_START, false);
    pump();
    EXPECT_FALSE(pads_.takePausePress());
    // Other buttons are no pause.
    pad_.button(SDL_CONTROLLER_BUTTON_A, true);
    pad_.button(SDL_CONTROLLER_BUTTON_BACK, true);
    pump();
    EXPECT_FALSE(pads_.takePausePress());
    pad_.button(SDL_CONTROLLER_BUTTON_START, true);
    pump();
    EXPECT_TRUE(pads_.takePausePress());
    // A pad pulled out is closed.
    pad_.pullOut();
    pump();
    EXPECT_EQ(pads_.count(), 0);
}

}  // namespace
}  // namespace varkelo
