/*
 * Gives the recording calls on POSIX as thin wrappers over system calls, leaving errno as the
 * failed call set it. lockFile and deleteUnlessInUse meet on the same flock: a game holds it on
 * its open recording, and a trim that finds it taken leaves the file alone. The one state kept
 * between calls is the table of earlier signal actions, which catchFatalSignals fills and
 * restoreFatalSignals puts back, so they belong in that order.
 */
#include "shell/RecordingSystem.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iterator>

namespace varkelo {

namespace {

// The signals that end the program with a fault.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

// Slot i belongs to kFatalSignals[i]; saving and restoring must walk both tables alike.
struct sigaction previousActions[std::size(kFatalSignals)];

}  // namespace

int createNewFile(const char* path)
{
    // O_EXCL makes the check and the creation one step, so two games choosing one name cannot both
    // get the file.
    return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
}

bool writeAll(int file, const char* bytes, std::size_t size)
{
    std::size_t written = 0;
    while (written < size) {
        // A write may take only part: when 60 of 100 bytes go, the next round passes bytes + 60
        // and 40.
        const ssize_t n = ::write(file, bytes + written, size - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            return false;
        }
    }
    return true;
}

bool cutFile(int file, std::int64_t size)
{
    // Cutting does not move the write position: after a cut from 500 to 300 bytes, a write still
    // at 500 would leave a gap of zeros.
    return ::ftruncate(file, static_cast<off_t>(size)) == 0 &&
           ::lseek(file, static_cast<off_t>(size), SEEK_SET) == static_cast<off_t>(size);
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

void keepRunningPastFileSizeLimit()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

bool lockFile(int file)
{
    // A trim holds a file's lock only while it looks at it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (::flock(file, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        // Only a lock held by another or an interrupting signal can pass with waiting; other
        // errors end the tries at once.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return false;
        }
        const timespec pause{0, 10'000'000};
        ::nanosleep(&pause, nullptr);
    }
    return false;
}

bool fileIsGone(int file)
{
    struct stat info = {};
    return ::fstat(file, &info) == 0 && info.st_nlink == 0;
}

Removal deleteUnlessInUse(const char* path)
{
    // O_NOFOLLOW makes a link fail with ELOOP, and O_NONBLOCK keeps the open of a pipe without a
    // writer from hanging.
    const int file = ::open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (file < 0) {
        return errno == ELOOP ? Removal::NotAFile : Removal::CannotOpen;
    }
    struct stat info = {};
    Removal result = Removal::CannotOpen;
    if (::fstat(file, &info) != 0) {
        result = Removal::CannotOpen;
    } else if (!S_ISREG(info.st_mode)) {
        result = Removal::NotAFile;
    } else if ((info.st_size == 0 && ::time(nullptr) - info.st_mtime < kEmptyFileGraceSeconds) ||
               (::flock(file, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)) {
        // An empty file written 5 seconds ago ends here without its lock being tried; from 60
        // seconds on, the lock decides.
        result = Removal::InUse;
    } else {
        // Deleted under the lock: no game can take the file up meanwhile.
        result = ::unlink(path) == 0 ? Removal::Deleted : Removal::CannotOpen;
    }
    ::close(file);
    return result;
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
        // A second fault of the same kind inside the handler meets the default action instead of
        // entering it again.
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

std::string systemRecordingFolder()
{
    // Only an absolute XDG_DATA_HOME counts; a relative one is ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/varkelo/replays";
    }
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset, or the folder would land at the root, under /.local.
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/varkelo/replays";
    }
    return std::string();
}

std::tm utcCalendar(std::time_t time)
{
    std::tm utc{};
    gmtime_r(&time, &utc);
    return utc;
}

}  // namespace varkelo
