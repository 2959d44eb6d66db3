#include "shell/RecordingSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

namespace varkelo {

namespace {

// The signals that end the program with a fault.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

struct sigaction previousActions[std::size(kFatalSignals)];

}  // namespace

int createNewFile(const char* path)
{
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool writeAll(int file, const char* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        const ssize_t n = ::write(file, bytes + written, size - written);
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
    return ::close(file) == 0;
}

void deleteFile(const char* path)
{
    ::unlink(path);
}

bool renameFile(const char* from, const char* to)
{
    return std::rename(from, to) == 0;
}

std::tm utcTime(std::int64_t seconds)
{
    const auto time = static_cast<std::time_t>(seconds);
    std::tm utc = {};
    gmtime_r(&time, &utc);
    return utc;
}

void catchFatalSignals(void (*handler)(int signal))
{
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = handler;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
}

void restoreFatalSignals()
{
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
}

}  // namespace varkelo
