#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>

namespace varkelo {

// What writing a recording asks of the operating system, in small calls that
// each system gives in a file of its own (RecordingSystemPosix.cpp). Every
// call here but utcTime may be made from inside a fatal-signal handler.

// The calendar date and time in UTC of a time, as this system's C library
// works it out (thread-safe).
std::tm utcCalendar(std::time_t time);

// Where this system keeps a user's recordings; empty when it cannot say.
std::string systemRecordingFolder();

// Makes a new file at path for writing, only when there is none there (-1,
// errno EEXIST, when there is). Programs this one starts do not inherit it.
// -1, with errno telling why, when it cannot be made.
int createNewFile(const char* path);
// Writes all of bytes, going on after an interrupted write. False, with
// errno telling why, when the file takes no more.
bool writeAll(int file, const char* bytes, std::size_t size);
// Cuts the file to its first size bytes and goes on writing from there.
// False, with errno telling why, when it cannot.
bool cutFile(int file, std::int64_t size);
// False, with errno telling why, when what was written could not be kept.
bool closeFile(int file);
void deleteFile(const char* path);
// Gives the file at from the name to, in place of any file named so.
bool renameFile(const char* from, const char* to);

// From this call on, a write past the file-size limit fails (EFBIG) as a
// write to a full disk does, instead of ending the program.
void keepRunningPastFileSizeLimit();

// Locks the file, for as long as it stays open, against the trim of every
// other running game (deleteUnlessInUse). Waits up to a second for a trim
// that holds it for a moment. False when it cannot be locked (held by
// another, or a filesystem without locks).
bool lockFile(int file);
// True when the open file has no name left on disk: it, or its folder, was
// deleted.
bool fileIsGone(int file);

enum class Removal {
    Deleted,
    InUse,       // locked by a running game, or empty and new: just made, not yet locked
    NotAFile,    // not a regular file (a folder, a link, a device...): never deleted
    CannotOpen,  // gone meanwhile, or not readable
};
// A game makes its recording and locks it a moment later; an empty file older
// than this was left by a game that ended in between.
constexpr long long kEmptyFileGraceSeconds = 60;
// Deletes the regular file at path (a link is not followed) unless a running
// game holds it locked, or it is empty and younger than the grace above. Not
// for a signal handler.
Removal deleteUnlessInUse(const char* path);

// A time in whole seconds since 1970 (UTC) as a calendar date and time.
std::tm utcTime(std::int64_t seconds);

// Calls handler on any of the signals that end the program with a fault. The
// signal's own effect is back in place as the handler is entered, so the
// handler ends the program as the signal would have by raising it again.
void catchFatalSignals(void (*handler)(int signal));
// Gives those signals back what they did before catchFatalSignals.
void restoreFatalSignals();

}  // namespace varkelo
