/*
 * Each query here answers false, leaving fullscreen, frame pacing and the window's end to the
 * game.
 */
#include "platform/window/WindowSystem.h"

namespace varkelo::windowsystem {

bool pageOwnsFullscreen()
{
    return false;
}

bool windowOutlivesRun()
{
    return false;
}

void beforeVideoStarts() {}

bool takeEndRequest()
{
    return false;
}

bool waitForSystemFrame()
{
    return false;
}

}  // namespace varkelo::windowsystem
