#include "platform/window/RealWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VARKELO_HAS_X11)
#include <X11/Xlib.h>
#endif

namespace varkelo {

void realDrawableSize(SDL_Window* window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window, &width, &height);
#if defined(VARKELO_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    // The geometry alone: one request to the server a frame, where the
    // window's attributes would be two, each with its reply allocated.
    Window root = 0;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    if (XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border,
                     &depth) != 0 &&
        w > 0 && h > 0) {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
    }
#endif
}

}  // namespace varkelo
