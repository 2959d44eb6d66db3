#include "Interrupt.h"

#include <csignal>
#include <cstdlib>

namespace varkelo::replay {

namespace {

volatile std::sig_atomic_t asked = 0;

extern "C" void askToStop(int)
{
    asked = 1;
}

}  // namespace

void stopAtFrameEndOnInterrupt()
{
    struct sigaction action {};
    action.sa_handler = askToStop;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

bool interruptWasAsked()
{
    return asked != 0;
}

void endAsInterrupted()
{
    // The shell that started the tool sees it killed by SIGINT, as it was
    // before it waited for the frame's end.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
    std::_Exit(128 + SIGINT);
}

}  // namespace varkelo::replay
