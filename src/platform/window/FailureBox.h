#pragma once

#include <string>

struct SDL_Window;

namespace varkelo {

// Shows the box that says why the game cannot go on, and returns once the
// player has closed it. `window` is the game's window, if it is open: nothing
// has been drawn in it yet, and the box stands in front of it.
void showFailureBox(SDL_Window* window, const std::string& caption, const std::string& text);

}  // namespace varkelo
