/*
 * Points the standard error descriptor itself at the null device, which also catches libraries
 * that bypass stdio, and restores it from a duplicate on destruction.
 */
#include "platform/system/QuietStderr.h"

#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <cstdio>

namespace varkelo {

QuietStderr::QuietStderr()
{
    // Text buffered earlier still belongs on the real standard error.
    std::fflush(stderr);
#ifdef _WIN32
    const int nowhere = ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (nowhere < 0) {
        return;
    }
    saved_ = ::_dup(STDERR_FILENO);
#else
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) {
        return;
    }
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
#endif
    // On failure saved_ returns to -1, which tells the destructor to restore nothing.
    if (saved_ >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(nowhere);
}

QuietStderr::~QuietStderr()
{
    if (saved_ < 0) {
        return;
    }
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

void reportNoSound()
{
    static bool reported = false;
    if (!reported) {
        reported = true;
        std::fprintf(stderr, "No usable audio device: Varkelo runs without sound.\n");
        std::fflush(stderr);
    }
}

}  // namespace varkelo
