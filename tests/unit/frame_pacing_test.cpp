#include <gtest/gtest.h>

#include <vector>

#include "platform/FramePacing.h"

namespace varkelo {
namespace {

using namespace std::chrono_literals;
using pacing::Clock;

// 60 frames a second.
constexpr Clock::duration kFrame = 16666us;

// Runs frames that take the given times of work each, sleeping as the
// pacing says with a wake-up `overshoot` late, and gives the lengths of the
// frames from end to end.
std::vector<Clock::duration> frameLengths(const std::vector<Clock::duration>& work,
                                          Clock::duration overshoot)
{
    Clock::time_point end{};
    std::vector<Clock::duration> lengths;
    for (const Clock::duration busy : work) {
        const Clock::time_point finished = end + busy;
        const pacing::FramePace pace = pacing::paceFrame(end, finished);
        const Clock::time_point woke =
            pace.sleeps && finished < pace.deadline ? pace.deadline + overshoot : finished;
        const Clock::time_point next = pacing::frameEnd(pace, woke);
        lengths.push_back(next - end);
        end = next;
    }
    return lengths;
}

TEST(FramePacing, QuickFramesLastAFrameTimeEvenWhenTheSleepsOvershoot)
{
    for (const Clock::duration overshoot : {Clock::duration(0us), Clock::duration(900us)}) {
        for (const Clock::duration length : frameLengths({1ms, 5ms, 16128us, 12ms}, overshoot)) {
            EXPECT_EQ(length, kFrame);
        }
    }
    // A sleep that wakes a whole step late is late.
    EXPECT_EQ(frameLengths({5ms}, 1ms).front(), kFrame + 1ms);
}

TEST(FramePacing, ASlowFrameIsNotMadeUpByQuickerOnesAfterIt)
{
    // A frame of 16,129 us or more goes on at once; a stall of a fifth of a
    // second (a dragged window) is followed by frames of the usual length.
    const std::vector<Clock::duration> lengths =
        frameLengths({5ms, 16129us, 200ms, 1ms, 1ms, 1ms, 20ms, 1ms}, 0us);
    const std::vector<Clock::duration> expected = {kFrame, 16129us, 200ms, kFrame,
                                                   kFrame, kFrame,  20ms,  kFrame};
    EXPECT_EQ(lengths, expected);
}

}  // namespace
}  // namespace varkelo
