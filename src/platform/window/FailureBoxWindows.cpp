#include <SDL.h>
#include <windows.h>

#include "platform/WideText.h"
#include "platform/window/FailureBox.h"

namespace varkelo {

void showFailureBox(SDL_Window* window, const std::string& caption, const std::string& text)
{
    // Windows' own message box, the same on every Windows: SDL's box is a
    // task dialog where comctl32 6 is loaded and a dialog of its own making
    // elsewhere, so two machines would show two different boxes.
    // The game's window goes out of sight first: it holds no picture yet,
    // only black, and the box is all there is to read. It stays open, hidden,
    // so that the end of the session still reaches the game through it (see
    // endCleanlyOnSessionEnd).
    if (window != nullptr) {
        SDL_HideWindow(window);
    }
    // No owner: the box has its own button on the taskbar and cannot be lost
    // behind a hidden window; task-modal, so the game's windows wait for it.
    MessageBoxW(nullptr, widen(text).c_str(), widen(caption).c_str(),
                MB_OK | MB_ICONERROR | MB_TASKMODAL | MB_SETFOREGROUND);
}

}  // namespace varkelo
