#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <string>

#include "shell/RecordingSystem.h"

namespace varkelo {

namespace {

// The signals that end the program with a fault. An access violation or
// another structured exception reaches SIGSEGV, SIGILL or SIGFPE through the
// C runtime; an abort raises SIGABRT.
constexpr int kFatalSignals[] = {SIGSEGV, SIGFPE, SIGILL, SIGABRT};

void (*previousHandlers[std::size(kFatalSignals)])(int) = {};

// Paths are UTF-8 inside the game; Windows takes them as UTF-16, which keeps
// every character of a user's profile folder.
std::wstring widePath(const char* path)
{
    return std::filesystem::u8path(path).wstring();
}

}  // namespace

int createNewFile(const char* path)
{
    // Binary, or every LF would get a CR before it.
    return ::_wopen(widePath(path).c_str(),
                    _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

bool writeAll(int file, const char* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const std::size_t left = size - written;
        const unsigned int most =
            left > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(left);
        const int n = ::_write(file, bytes + written, most);
        if (n <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    return true;
}

bool closeFile(int file)
{
    return ::_close(file) == 0;
}

void deleteFile(const char* path)
{
    ::_wunlink(widePath(path).c_str());
}

bool renameFile(const char* from, const char* to)
{
    // As on POSIX: a file already named `to` is replaced.
    if (::MoveFileExW(widePath(from).c_str(), widePath(to).c_str(), MOVEFILE_REPLACE_EXISTING) ==
        0) {
        errno = EACCES;
        return false;
    }
    return true;
}

std::tm utcTime(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc = {};
    ::gmtime_s(&utc, &time);
    return utc;
}

void catchFatalSignals(void (*handler)(int signal))
{
    // The C runtime puts a signal's default back before it calls a handler,
    // so raising it again from the handler ends the program as it would have.
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        previousHandlers[i] = std::signal(kFatalSignals[i], handler);
    }
}

void restoreFatalSignals()
{
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (previousHandlers[i] != SIG_ERR) {
            std::signal(kFatalSignals[i], previousHandlers[i]);
        }
    }
}

}  // namespace varkelo
