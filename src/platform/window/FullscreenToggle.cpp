#include "platform/window/FullscreenToggle.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(VARKELO_HAS_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace varkelo {

namespace {

bool sdlFullscreen(SDL_Window* window)
{
    return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) ==
           SDL_WINDOW_FULLSCREEN_DESKTOP;
}

}  // namespace

void FullscreenToggle::toggle(SDL_Window* window)
{
    if (window == nullptr) {
        return;
    }
    if (coveringByItself_) {
        // Back where it was, even if a window manager has started meanwhile.
        SDL_SetWindowSize(window, savedWidth_, savedHeight_);
        SDL_SetWindowPosition(window, savedX_, savedY_);
        coveringByItself_ = false;
        return;
    }
    if (sdlFullscreen(window) || windowManagerRuns(window)) {
        SDL_SetWindowFullscreen(window, sdlFullscreen(window) ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_Rect screen;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) {
        return;
    }
    SDL_GetWindowPosition(window, &savedX_, &savedY_);
    SDL_GetWindowSize(window, &savedWidth_, &savedHeight_);
    SDL_SetWindowPosition(window, screen.x, screen.y);
    SDL_SetWindowSize(window, screen.w, screen.h);
    coveringByItself_ = true;
}

bool windowManagerRuns(SDL_Window* window)
{
#if defined(VARKELO_HAS_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return true;
    }
    // A window manager that follows the desktop's conventions names a window
    // of its own on the root window, and names it again on that window.
    Display* display = info.info.x11.display;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None) {
        return false;
    }
    const auto checkWindowOf = [&](Window of, Window& found) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long left = 0;
        unsigned char* data = nullptr;
        const bool read = XGetWindowProperty(display, of, check, 0, 1, False, XA_WINDOW, &type,
                                             &format, &count, &left, &data) == Success &&
                          type == XA_WINDOW && format == 32 && count == 1 && data != nullptr;
        if (read) {
            found = *reinterpret_cast<Window*>(data);
        }
        if (data != nullptr) {
            XFree(data);
        }
        return read;
    };
    Window named = 0;
    Window again = 0;
    if (!checkWindowOf(DefaultRootWindow(display), named)) {
        return false;
    }
    // A manager that died leaves the root's property naming a window that is
    // gone; asking a gone window is an X error, which SDL's handler reports
    // and survives, so look for it among the root's children first.
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int childCount = 0;
    bool exists = false;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &childCount) !=
        0) {
        for (unsigned int i = 0; i < childCount && !exists; ++i) {
            exists = children[i] == named;
        }
        if (children != nullptr) {
            XFree(children);
        }
    }
    return exists && checkWindowOf(named, again) && again == named;
#else
    (void)window;
    return true;
#endif
}

}  // namespace varkelo
