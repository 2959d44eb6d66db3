#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/HeldKeys.h"

namespace varkelo {
namespace {

constexpr int kSpace = 57;
constexpr int kW = 17;

struct Frame {
    bool paused;     // a paused frame before this game frame
    bool spaceDown;  // what the keyboard says
    bool wDown;
    bool spaceSeen;  // what the game sees
    bool wSeen;
};

TEST(HeldKeys, KeysDownAfterAPauseCountOnlyOnceLetGo)
{
    const Frame frames[] = {
        {false, true, false, true, false},  // no pause yet: seen as it is
        {true, true, false, false, false},  // held across the pause: held back
        {false, true, true, false, true},   // still held; a new press is seen
        {false, false, true, false, true},  // let go
        {false, true, true, true, true},    // pressed again: seen
        {true, true, true, false, false},   // a pause holds back everything down
        {false, false, false, false, false}, {false, true, false, true, false},
    };
    HeldKeys held;
    int n = 0;
    for (const Frame& f : frames) {
        SCOPED_TRACE(n++);
        if (f.paused) {
            held.pausedFrame();
        }
        std::uint8_t keys[kKeyCount] = {};
        keys[kSpace] = f.spaceDown ? 1 : 0;
        keys[kW] = f.wDown ? 1 : 0;
        held.gameFrame(keys);
        EXPECT_EQ(keys[kSpace] != 0, f.spaceSeen);
        EXPECT_EQ(keys[kW] != 0, f.wSeen);
    }
}

}  // namespace
}  // namespace varkelo
