/*
 * Settles whether a finished frame sleeps and from which moment the next is measured.
 */
#include "platform/FramePacing.h"

namespace varkelo::pacing {

FramePace paceFrame(Clock::time_point previousEnd, Clock::time_point finished)
{
    FramePace pace;
    pace.sleeps = finished - previousEnd < kThreshold;
    pace.deadline = previousEnd + kFrameTime;
    return pace;
}

Clock::time_point frameEnd(const FramePace& pace, Clock::time_point woke)
{
    // Woken at 17,200 us it ends at 16,666; at 17,700, there.
    if (pace.sleeps && woke - pace.deadline < kSleepStep) {
        return pace.deadline;
    }
    return woke;
}

}  // namespace varkelo::pacing
