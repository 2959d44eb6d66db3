#pragma once

#include <cstddef>
#include <cstdint>

namespace varkelo {

// What reading a key script or a recording asks of the operating system, in
// small calls that each system gives in a file of its own
// (FileReadingPosix.cpp, FileReadingWindows.cpp). Failures leave errno
// telling why.

enum class FileKind { Regular, Folder, Other };

// Opens path for reading, without waiting for a writer when it is a FIFO.
// Programs this one starts do not inherit it. -1 when it cannot be opened
// (errno EISDIR for a folder where the system cannot open folders).
int openForReading(const char* path);
// Standard input, read as bytes.
int standardInputForReading();
// What the open file is, and its size when it is a regular file.
bool describeFile(int file, FileKind& kind, std::int64_t& size);
// From now on a read waits for data, as reads of ordinary files do.
void readWaiting(int file);
// Reads up to size bytes, going on after an interrupted read: the count
// read, 0 at the end, -1 on an error.
long long readSome(int file, char* into, std::size_t size);
void closeReading(int file);

}  // namespace varkelo
