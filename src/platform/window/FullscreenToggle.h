#pragma once

struct SDL_Window;

namespace varkelo {

// F11 and Alt+Enter: fullscreen and back. Fullscreen is the window manager's
// to give; with none running (a bare X server) nobody would act on SDL's
// request while SDL still took the window for fullscreen, so that a later F11
// would only take back what never happened. There the window covers the
// screen by itself instead, and is put back where it was.
class FullscreenToggle {
public:
    void toggle(SDL_Window* window);

private:
    // The window covers the screen by itself; its place before that.
    bool coveringByItself_ = false;
    int savedX_ = 0;
    int savedY_ = 0;
    int savedWidth_ = 0;
    int savedHeight_ = 0;
};

// Whether a window manager is running on the window's display. Only X can
// be without one; elsewhere this is always true.
bool windowManagerRuns(SDL_Window* window);

}  // namespace varkelo
