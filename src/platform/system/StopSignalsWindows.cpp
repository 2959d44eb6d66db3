#include <SDL.h>
#include <SDL_syswm.h>
#include <windows.h>

#include <cstdlib>

#include "platform/system/StopSignals.h"

namespace varkelo {

namespace {

volatile LONG stopExitCode = 1;
// Set once nothing reads the quit message any more: a stop ends the program
// at once.
volatile LONG endingAtOnce = 0;

// Ctrl+C, Ctrl+Break, the console closing, a logoff or a shutdown: the
// program ends at once with the code asked for. A message box open in this
// process goes with it.
BOOL WINAPI endAtOnce(DWORD)
{
    std::_Exit(static_cast<int>(stopExitCode));
}

// The window's own procedure, which everything but the session's end goes on
// to.
WNDPROC gameWindowProc = nullptr;

LRESULT CALLBACK endSessionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_QUERYENDSESSION:
            return TRUE;  // a game in play never holds a logoff up
        case WM_ENDSESSION:
            if (wParam == FALSE) {
                return 0;  // another program called the logoff off: play on
            }
            // Windows may end the process as soon as this message is
            // answered, so the run ends here, inside the window's message
            // pump. exit() finishes the recording (the recorder closes it
            // when the program ends this way) and leaves with 0, as the quit
            // message does.
            if (endingAtOnce != 0) {
                std::_Exit(static_cast<int>(stopExitCode));
            }
            std::exit(0);
        default:
            return CallWindowProcW(gameWindowProc, window, message, wParam, lParam);
    }
}

}  // namespace

void endAtOnceOnStopSignals(int exitCode)
{
    InterlockedExchange(&stopExitCode, exitCode);
    InterlockedExchange(&endingAtOnce, 1);
    SetConsoleCtrlHandler(endAtOnce, TRUE);
}

void endOnHangUpAsOnStop()
{
    // Windows has no hang-up, quit or broken-pipe signal. Closing the window
    // and Alt+F4 reach the game as its quit message, which ends the run
    // cleanly with its recording whole.
}

void endCleanlyOnSessionEnd(SDL_Window* window)
{
    // SDL leaves the session's end to the window's default procedure, which
    // lets Windows end the program outright: the game's own procedure is put
    // in front of SDL's for these two messages.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (gameWindowProc != nullptr || SDL_GetWindowWMInfo(window, &info) == SDL_FALSE ||
        info.subsystem != SDL_SYSWM_WINDOWS) {
        return;
    }
    const HWND handle = info.info.win.window;
    gameWindowProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(handle, GWLP_WNDPROC));
    SetWindowLongPtrW(handle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(endSessionWindowProc));
}

}  // namespace varkelo
