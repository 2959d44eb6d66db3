/*
 * Puts the caption and text into SDL's simple error box, modal to `window`.
 */
#include "platform/window/FailureBox.h"

#include <SDL.h>

namespace varkelo {

void showFailureBox(SDL_Window* window, const std::string& caption, const std::string& text)
{
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), text.c_str(), window);
}

}  // namespace varkelo
