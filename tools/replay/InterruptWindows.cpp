#include <windows.h>

#include "Interrupt.h"

namespace varkelo::replay {

namespace {

volatile LONG asked = 0;

// Runs on a thread of its own, while the frame loop goes on.
BOOL WINAPI askToStop(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
        return FALSE;  // the console closing, a logoff: as Windows does it
    }
    InterlockedExchange(&asked, 1);
    return TRUE;
}

}  // namespace

void stopAtFrameEndOnInterrupt()
{
    SetConsoleCtrlHandler(askToStop, TRUE);
}

bool interruptWasAsked()
{
    return InterlockedCompareExchange(&asked, 0, 0) != 0;
}

void endAsInterrupted()
{
    ExitProcess(static_cast<UINT>(STATUS_CONTROL_C_EXIT));
}

}  // namespace varkelo::replay
