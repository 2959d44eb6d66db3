#include "platform/system/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <initializer_list>

namespace varkelo {

namespace {

volatile std::sig_atomic_t stopExitCode = 1;
// The list of this process's children, as the kernel gives it; the message
// box may run in a child process of its own.
char childrenPath[64] = {};

// Only calls that are safe in a signal handler: open, read, kill, _exit.
extern "C" void endAtOnce(int)
{
    const int file = open(childrenPath, O_RDONLY);
    if (file >= 0) {
        char buffer[256];
        const ssize_t length = read(file, buffer, sizeof buffer);
        close(file);
        pid_t child = 0;
        for (ssize_t i = 0; i < length; ++i) {
            if (buffer[i] >= '0' && buffer[i] <= '9') {
                child = child * 10 + (buffer[i] - '0');
            } else {
                if (child > 0) {
                    kill(child, SIGKILL);
                }
                child = 0;
            }
        }
    }
    _exit(stopExitCode);
}

// Passes the signal on as SIGTERM, to whatever handles that now.
extern "C" void stopAsOnTerm(int)
{
    const int error = errno;
    raise(SIGTERM);
    errno = error;
}

}  // namespace

void endAtOnceOnStopSignals(int exitCode)
{
    stopExitCode = exitCode;
    std::snprintf(childrenPath, sizeof childrenPath, "/proc/%d/task/%d/children",
                  static_cast<int>(getpid()), static_cast<int>(getpid()));
    struct sigaction action {};
    action.sa_handler = endAtOnce;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void endOnHangUpAsOnStop()
{
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    for (const int signal : {SIGHUP, SIGQUIT}) {
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = stopAsOnTerm;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(signal, &action, nullptr);
    }
}

void endCleanlyOnSessionEnd(SDL_Window*) {}

}  // namespace varkelo
