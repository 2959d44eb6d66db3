/*
 * Finds the size to draw a window at: the canvas size on the web, elsewhere SDL's drawable size,
 * which the X server's own figure replaces when the window is an X11 one.
 */
#include "platform/sdl/RealWindowSize.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VARKELO_HAS_X11)
#include <X11/Xlib.h>
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/WebPage.h"
#endif

namespace varkelo {

void realDrawableSize(SDL_Window* window, int& width, int& height)
{
#ifdef __EMSCRIPTEN__
    // The page sizes the canvas to the browser window.
    (void)window;
    web::canvasSize(width, height);
    return;
#endif
    SDL_GL_GetDrawableSize(window, &width, &height);
#if defined(VARKELO_HAS_X11)
    SDL_SysWMinfo info;
    // SDL reads this version before it fills the structure, so it must be set first.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return;
    }
    XWindowAttributes attributes{};
    // If the query fails or gives an empty size, SDL's answer stands.
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0 &&
        attributes.width > 0 && attributes.height > 0) {
        width = attributes.width;
        height = attributes.height;
    }
#endif
}

}  // namespace varkelo
