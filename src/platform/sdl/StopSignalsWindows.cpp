#include <windows.h>

#include <cstdlib>

#include "platform/sdl/StopSignals.h"

namespace varkelo {

namespace {

volatile LONG stopExitCode = 1;

// Ctrl+C, Ctrl+Break, the console closing, a logoff or a shutdown: the
// program ends at once with the code asked for. A message box open in this
// process goes with it.
BOOL WINAPI endAtOnce(DWORD)
{
    std::_Exit(static_cast<int>(stopExitCode));
}

}  // namespace

void endAtOnceOnStopSignals(int exitCode)
{
    InterlockedExchange(&stopExitCode, exitCode);
    SetConsoleCtrlHandler(endAtOnce, TRUE);
}

void endOnHangUpAsOnStop()
{
    // Windows has no hang-up, quit or broken-pipe signal. Closing the window
    // and Alt+F4 reach the game as its quit message, which ends the run
    // cleanly with its recording whole.
}

}  // namespace varkelo
