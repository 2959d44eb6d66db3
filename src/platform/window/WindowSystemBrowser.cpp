#include <SDL.h>

#include "platform/window/BrowserPage.h"
#include "platform/window/WindowSystem.h"

namespace varkelo::windowsystem {

bool pageOwnsFullscreen()
{
    return true;
}

// The page's canvas, pictures, sounds and sound device stay for the next run.
bool windowOutlivesRun()
{
    return true;
}

void beforeVideoStarts()
{
    // The frames wait for the browser's animation frames (waitForSystemFrame),
    // not for a swap.
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
}

bool takeEndRequest()
{
    return web::takeDroppedRecording();
}

bool waitForSystemFrame()
{
    web::waitForNextFrame();
    return true;
}

}  // namespace varkelo::windowsystem
