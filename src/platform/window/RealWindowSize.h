#pragma once

struct SDL_Window;

namespace varkelo {

// The size in pixels of what the window really draws into. SDL takes a
// fullscreen window for the size of the screen as soon as it has asked for
// it, but it is the window manager that sizes the window, and without one
// the window keeps its size: on X the size is asked of the X server itself.
void realDrawableSize(SDL_Window* window, int& width, int& height);

}  // namespace varkelo
