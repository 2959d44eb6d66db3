#pragma once

#include <chrono>

namespace varkelo {

// The window's 60 frames a second. A frame that is done within 16,129 us of
// the previous frame's end sleeps until 16,666 us after it; a slower one
// goes on at once, and the next frame counts from where this one really
// ended. So a frame held up by a stall or a dragged window is never made up
// for by quicker frames after it.
namespace pacing {

using Clock = std::chrono::steady_clock;

constexpr auto kThreshold = std::chrono::microseconds(16129);
constexpr auto kFrameTime = std::chrono::microseconds(16666);
// Sleeps go in steps of this; a wake-up later than the deadline by less
// than a step counts as on time, so that the small overshoots of the
// sleeps do not add up to fewer than 60 frames a second.
constexpr auto kSleepStep = std::chrono::milliseconds(1);

struct FramePace {
    bool sleeps = false;
    Clock::time_point deadline;  // what to sleep until, when it sleeps
};

// How a frame that has finished its work at `finished` ends.
FramePace paceFrame(Clock::time_point previousEnd, Clock::time_point finished);

// Where the frame counts as ended, from the time it woke (or finished, when
// it did not sleep).
Clock::time_point frameEnd(const FramePace& pace, Clock::time_point woke);

}  // namespace pacing

}  // namespace varkelo
