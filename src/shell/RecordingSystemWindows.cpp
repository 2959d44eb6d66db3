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

#include "platform/WideText.h"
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
    // Shared for deleting and renaming as well as reading and writing, as a
    // POSIX file is: the recorder gives the open file its final name, and
    // the lock, not the sharing, keeps other games' trims away from it.
    const HANDLE handle = ::CreateFileW(widePath(path).c_str(), GENERIC_WRITE,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        errno = ::GetLastError() == ERROR_FILE_EXISTS ? EEXIST : EACCES;
        return -1;
    }
    // Binary, or every LF would get a CR before it.
    const int file = ::_open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
    if (file < 0) {
        ::CloseHandle(handle);
    }
    return file;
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

bool cutFile(int file, std::int64_t size)
{
    return ::_chsize_s(file, size) == 0 && ::_lseeki64(file, size, SEEK_SET) == size;
}

void keepRunningPastFileSizeLimit()
{
    // Windows has no file-size limit signal: such a write only fails.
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

namespace {

// The whole of a file, locked for this process alone, without waiting.
bool tryLock(HANDLE handle)
{
    OVERLAPPED from = {};
    return ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD,
                        MAXDWORD, &from) != 0;
}

// Written to within the grace an empty recording has before its game locks it.
bool isNew(HANDLE handle)
{
    FILETIME written = {};
    FILETIME now = {};
    if (::GetFileTime(handle, nullptr, nullptr, &written) == 0) {
        return true;
    }
    ::GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {  // 100 ns steps
        return static_cast<long long>((static_cast<unsigned long long>(t.dwHighDateTime) << 32) |
                                      t.dwLowDateTime);
    };
    return ticks(now) - ticks(written) < kEmptyFileGraceSeconds * 10'000'000LL;
}

}  // namespace

bool lockFile(int file)
{
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
    if (handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    // A trim holds a file's lock only while it looks at it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        if (tryLock(handle)) {
            return true;
        }
        if (::GetLastError() != ERROR_LOCK_VIOLATION) {
            return false;
        }
        ::Sleep(10);
    }
    return false;
}

bool fileIsGone(int file)
{
    // A folder with an open file in it cannot be deleted here; the file can,
    // and then waits, deleted, for its last handle to close.
    const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(file));
    FILE_STANDARD_INFO info = {};
    return handle != INVALID_HANDLE_VALUE &&
           ::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) != 0 &&
           info.DeletePending != 0;
}

Removal deleteUnlessInUse(const char* path)
{
    const std::wstring wide = widePath(path);
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        return Removal::CannotOpen;
    }
    if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return Removal::NotAFile;
    }
    const HANDLE handle =
        ::CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        return ::GetLastError() == ERROR_SHARING_VIOLATION ? Removal::InUse : Removal::CannotOpen;
    }
    Removal result = Removal::CannotOpen;
    LARGE_INTEGER size = {};
    if (::GetFileType(handle) != FILE_TYPE_DISK) {
        result = Removal::NotAFile;
    } else if (::GetFileSizeEx(handle, &size) == 0) {
        result = Removal::CannotOpen;
    } else if ((size.QuadPart == 0 && isNew(handle)) || !tryLock(handle)) {
        result = Removal::InUse;
    } else {
        // Deleted under the lock: no game can take the file up meanwhile.
        FILE_DISPOSITION_INFO disposition = {};
        disposition.DeleteFile = TRUE;
        result = ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition,
                                              sizeof disposition) != 0
                     ? Removal::Deleted
                     : Removal::CannotOpen;
    }
    ::CloseHandle(handle);
    return result;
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

std::string systemRecordingFolder()
{
    // %APPDATA%\Varkelo\replays, whatever letters the profile's name has.
    const std::string appData = narrow(_wgetenv(L"APPDATA"));
    return appData.empty() ? std::string() : appData + "\\Varkelo\\replays";
}

std::tm utcCalendar(std::time_t time)
{
    std::tm utc{};
    gmtime_s(&utc, &time);
    return utc;
}

}  // namespace varkelo
