#include <gtest/gtest.h>

#include <SDL_scancode.h>

#include <set>

#include "platform/window/KeyMap.h"

namespace varkelo {
namespace {

struct KeyCase {
    int sdl;
    int setOne;
};

TEST(SdlKeyMap, MapsKeysToTheirSetOneScanCodes)
{
    const KeyCase cases[] = {
        // The game's own keys.
        {41, 1},    // Escape
        {30, 2},    // 1
        {31, 3},    // 2
        {32, 4},    // 3
        {26, 17},   // W
        {4, 30},    // A
        {22, 31},   // S
        {7, 32},    // D
        {225, 42},  // left Shift
        {229, 54},  // right Shift
        {44, 57},   // Space
        // Around the main block.
        {SDL_SCANCODE_0, 0x0B},
        {SDL_SCANCODE_Q, 0x10},
        {SDL_SCANCODE_P, 0x19},
        {SDL_SCANCODE_L, 0x26},
        {SDL_SCANCODE_Z, 0x2C},
        {SDL_SCANCODE_M, 0x32},
        {SDL_SCANCODE_RETURN, 0x1C},
        {SDL_SCANCODE_BACKSPACE, 0x0E},
        {SDL_SCANCODE_TAB, 0x0F},
        {SDL_SCANCODE_GRAVE, 0x29},
        {SDL_SCANCODE_SLASH, 0x35},
        {SDL_SCANCODE_LCTRL, 0x1D},
        {SDL_SCANCODE_LALT, 0x38},
        {SDL_SCANCODE_CAPSLOCK, 0x3A},
        {SDL_SCANCODE_F1, 0x3B},
        {SDL_SCANCODE_F10, 0x44},
        {SDL_SCANCODE_F11, 0x57},
        {SDL_SCANCODE_F12, 0x58},
        // Keypad: the plain codes.
        {SDL_SCANCODE_KP_7, 0x47},
        {SDL_SCANCODE_KP_0, 0x52},
        {SDL_SCANCODE_KP_PERIOD, 0x53},
        {SDL_SCANCODE_KP_MULTIPLY, 0x37},
        {SDL_SCANCODE_KP_MINUS, 0x4A},
        {SDL_SCANCODE_KP_PLUS, 0x4E},
        // Extended keys at 0x80 and above.
        {SDL_SCANCODE_RCTRL, 157},
        {SDL_SCANCODE_RALT, 184},
        {SDL_SCANCODE_KP_ENTER, 156},
        {SDL_SCANCODE_KP_DIVIDE, 181},
        {SDL_SCANCODE_UP, 200},
        {SDL_SCANCODE_LEFT, 203},
        {SDL_SCANCODE_RIGHT, 205},
        {SDL_SCANCODE_DOWN, 208},
        {SDL_SCANCODE_HOME, 199},
        {SDL_SCANCODE_END, 207},
        {SDL_SCANCODE_PAGEUP, 201},
        {SDL_SCANCODE_PAGEDOWN, 209},
        {SDL_SCANCODE_INSERT, 210},
        {SDL_SCANCODE_DELETE, 211},
        {SDL_SCANCODE_LGUI, 219},
        {SDL_SCANCODE_RGUI, 220},
        {SDL_SCANCODE_APPLICATION, 221},
        // Keys without a byte, and numbers that are no scancode at all.
        {SDL_SCANCODE_UNKNOWN, 0},
        {SDL_SCANCODE_F24, 0},
        {-1, 0},
        {SDL_NUM_SCANCODES, 0},
        {100000, 0},
    };
    for (const KeyCase& c : cases) {
        EXPECT_EQ(setOneScanCode(c.sdl), c.setOne) << "SDL scancode " << c.sdl;
    }
}

// Two physical keys on one byte would make the game see a key it was not
// given; only the two spellings of the backslash key share one.
TEST(SdlKeyMap, NoTwoKeysShareAByteExceptTheTwoBackslashKeys)
{
    std::set<int> seen;
    int mapped = 0;
    for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
        const int code = setOneScanCode(sdl);
        ASSERT_GE(code, 0);
        ASSERT_LT(code, 256);
        if (code == 0 || sdl == SDL_SCANCODE_NONUSHASH) {
            continue;
        }
        ++mapped;
        EXPECT_TRUE(seen.insert(code).second) << "byte " << code << " given twice, SDL " << sdl;
    }
    EXPECT_EQ(setOneScanCode(SDL_SCANCODE_NONUSHASH), setOneScanCode(SDL_SCANCODE_BACKSLASH));
    // The whole keyboard: letters, digits, F-keys, modifiers, arrows, keypad,
    // punctuation and the extended keys.
    EXPECT_GE(mapped, 104);
}

}  // namespace
}  // namespace varkelo
