#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/Utf8Path.h"
#include "platform/WideText.h"
#include "shell/FileReading.h"

namespace varkelo {

int openForReading(const char* path)
{
    // Windows opens no folder as a file; say which it was.
    std::error_code failure;
    if (std::filesystem::is_directory(pathFromUtf8(path), failure)) {
        errno = EISDIR;
        return -1;
    }
    // Binary: text mode would drop the CR of every CR LF and stop at a ^Z.
    // The wide call: the narrow one reads the UTF-8 path in a code page.
    return ::_wopen(widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int standardInputForReading()
{
    ::_setmode(::_fileno(stdin), _O_BINARY);
    return ::_fileno(stdin);
}

bool describeFile(int file, FileKind& kind, std::int64_t& size)
{
    struct _stat64 info = {};
    if (::_fstat64(file, &info) != 0) {
        return false;
    }
    kind = (info.st_mode & _S_IFMT) == _S_IFREG   ? FileKind::Regular
           : (info.st_mode & _S_IFMT) == _S_IFDIR ? FileKind::Folder
                                                  : FileKind::Other;
    size = static_cast<std::int64_t>(info.st_size);
    return true;
}

void readWaiting(int)
{
    // Windows has no FIFO that an open could wait on: every read waits.
}

long long readSome(int file, char* into, std::size_t size)
{
    const unsigned int most = size > 0x40000000u ? 0x40000000u : static_cast<unsigned int>(size);
    return ::_read(file, into, most);
}

void closeReading(int file)
{
    ::_close(file);
}

}  // namespace varkelo
