/*
 * Thin wrappers over POSIX descriptor calls, for a caller that opens without blocking, checks the
 * kind, then turns waiting on before it reads.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "shell/FileReading.h"

namespace varkelo {

int openForReading(const char* path)
{
    return ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
}

int standardInputForReading()
{
    return STDIN_FILENO;
}

bool describeFile(int file, FileKind& kind, std::int64_t& size)
{
    struct stat info = {};
    if (::fstat(file, &info) != 0) {
        return false;
    }
    kind = S_ISREG(info.st_mode)   ? FileKind::Regular
           : S_ISDIR(info.st_mode) ? FileKind::Folder
                                   : FileKind::Other;
    size = static_cast<std::int64_t>(info.st_size);
    return true;
}

void readWaiting(int file)
{
    // Only O_NONBLOCK is cleared, the other status flags are kept; if they cannot be read, nothing
    // changes.
    const int flags = ::fcntl(file, F_GETFL);
    if (flags >= 0) {
        ::fcntl(file, F_SETFL, flags & ~O_NONBLOCK);
    }
}

long long readSome(int file, char* into, std::size_t size)
{
    for (;;) {
        const ssize_t n = ::read(file, into, size);
        // EINTR means no bytes were transferred, so repeating the call with the same buffer loses
        // nothing.
        if (n < 0 && errno == EINTR) {
            continue;
        }
        return static_cast<long long>(n);
    }
}

void closeReading(int file)
{
    ::close(file);
}

}  // namespace varkelo
