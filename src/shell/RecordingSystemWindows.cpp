#include "shell/RecordingSystem.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <iterator>

#include "platform/WideText.h"

namespace varkelo {

namespace {

// The signals that end the program with a fault. Windows turns an access
// violation, an illegal instruction and a floating-point fault into the first
// three; abort() raises the last.
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT};

using Handler = void (*)(int);
Handler previousHandlers[std::size(kFatalSignals)] = {};

// Paths are UTF-8 inside the game: the file calls take them as UTF-16, so
// that a profile folder with any name works. Converted before any crash, as
// the conversion allocates.
std::wstring widePath(const char* path)
{
    return widen(path);
}

}  // namespace

int createNewFile(const char* path)
{
    // Binary, or every LF would get a CR before it; not inherited by the
    // programs this one starts.
    return _wopen(widePath(path).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                  _S_IREAD | _S_IWRITE);
}

bool writeAll(int file, const char* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const std::size_t left = size - written;
        const unsigned int chunk = left > 1u << 30 ? 1u << 30 : static_cast<unsigned int>(left);
        const int n = _write(file, bytes + written, chunk);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool closeFile(int file)
{
    return _close(file) == 0;
}

void deleteFile(const char* path)
{
    _wunlink(widePath(path).c_str());
}

bool renameFile(const char* from, const char* to)
{
    // Windows' rename keeps a file already named `to`: this replaces it.
    if (MoveFileExW(widePath(from).c_str(), widePath(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0) {
        return true;
    }
    errno = GetLastError() == ERROR_ACCESS_DENIED ? EACCES : ENOENT;
    return false;
}

std::tm utcTime(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc = {};
    gmtime_s(&utc, &time);
    return utc;
}

void catchFatalSignals(void (*handler)(int signal))
{
    // The C library puts a signal's default back before it calls the
    // handler, as the handler expects.
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        const Handler before = std::signal(kFatalSignals[i], handler);
        previousHandlers[i] = before == SIG_ERR ? SIG_DFL : before;
    }
}

void restoreFatalSignals()
{
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        std::signal(kFatalSignals[i], previousHandlers[i]);
    }
}

}  // namespace varkelo
