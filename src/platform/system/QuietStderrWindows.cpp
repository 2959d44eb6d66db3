/*
 * Swaps standard error's descriptor for NUL during the object's life; saved_ holds the way back,
 * or -1 when nothing was swapped.
 */
#include <fcntl.h>
#include <io.h>

#include <cstdio>

#include "platform/system/QuietStderr.h"

namespace varkelo {

QuietStderr::QuietStderr()
{
    std::fflush(stderr);
    const int nowhere = ::_open("NUL", _O_WRONLY | _O_NOINHERIT);
    if (nowhere < 0) {
        return;
    }
    saved_ = ::_dup(STDERR_FILENO);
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
    // Flushed before the restore, so leftover text still goes to NUL.
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
}

}  // namespace varkelo
