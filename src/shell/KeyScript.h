#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameState.h"

// The key script: one key event a line,
//
//   <frame> down <KEY>    the key is down from this frame's key read on
//   <frame> up <KEY>      the key is up from this frame's key read on
//   <frame> tap <KEY>     down in this frame, up from the next frame on
//
// where KEY is ESCAPE, 1, 2, 3, W, A, S, D, LSHIFT, RSHIFT, SPACE or a scan
// code 0 to 255. A '#' starts a comment that runs to the end of its line;
// blank lines are ignored; events may come in any order.
//
// A recording of real play is a key script with three kinds of comment line
// that only a recording has:
//
//   # varkelo-recording 1 seed=SEED version=VERSION start=YYYY-MM-DDTHH:MM:SS.mmmZ
//   # checksum FRAME HEX16     (the state checksum at the end of that frame)
//   # end FRAME                (the last frame that ran; always the last line)
//
// A recording without its end line was cut off: the game was killed
// outright or the power went. It ends at its last complete line (a last line
// without its newline is the half that was being written, and is left out),
// its end frame is the latest frame of its lines, and it is held to the same
// rules up to there.
//
// The header is the first line. A reader of plain key scripts takes all
// three for comments, so a recording stays a valid key script.
//
// A file that holds any of the three (a comment whose first word is
// varkelo-recording, checksum or end), or a line that looks like a damaged
// header (a comment whose first word starts with "varkelo", or with a word
// seed=, version= or start=), is a recording, and is held to all of
// a recording's rules: the header on line 1 from its first byte; a checksum
// for every 600th frame before the end frame, one a frame, in rising order;
// nothing after the frame in which Escape ends the run; at most 24 hours of
// frames. A file with none of them is a plain key script.
//
// Both the game's playback and the replay tool read them here, with one
// parser; what a recording must hold to be played is checked here too.

namespace varkelo {

constexpr int kRecordingFormat = 1;
constexpr int kChecksumInterval = 600;  // frames between checksum lines
// The longest run a recording, a playback or the replay tool's --frames may
// ask for: the game's own frame counter's end.
constexpr int kMaxFrames = kLongestRunFrames;
// The largest key script or recording read, and written: the recorder ends
// a recording before it would pass this. A one-hour run of real play is well
// under 1 MB, and one with a key changing in every single frame about 3.9 MB;
// 64 MiB holds about 17 such hours and still reads in moments.
constexpr long long kMaxScriptBytes = 64LL * 1024 * 1024;

struct KeyEvent {
    enum class Action { Down, Up, Tap };
    int frame = 0;
    Action action = Action::Down;
    int code = 0;  // the 256-entry keyboard state's index
};

struct RecordedChecksum {
    int frame = 0;
    std::uint64_t value = 0;
};

struct Recording {
    bool isRecording = false;  // false: a plain key script without a header
    unsigned int seed = 0;
    std::string version;
    std::string start;
    std::vector<KeyEvent> events;             // in the order of their lines
    std::vector<RecordedChecksum> checksums;  // rising frames
    int endFrame = 0;
    // No end line: endFrame is that of the last complete line, lastLine.
    bool cutOff = false;
    int lastLine = 0;
};

// For a cut-off recording, the one line that says so and where, as both
// programs show it after the file's name.
std::string cutOffNote(const Recording& recording);

// True when the text holds any recording line (well formed or not): a
// recording, not a plain key script.
bool isRecordingText(const std::string& text);

// Reads a recording or a plain key script, as the game plays one back. A
// recording's header, checksum and end lines must be well formed, and the
// file must run to its end line; on failure returns false with a one-line
// message "bad recording line N (why): line" naming the first bad line. A
// recording cut off short of its end line is read up to its last complete
// line (Recording::cutOff).
bool parseRecording(const std::string& text, Recording& recording, std::string& error);

// Reads the same text as the replay tool takes it: a plain key script is
// held to its events ("bad key script line N: event"), and a text with any
// recording line (isRecordingText) to all of a recording's rules, with the
// same message as parseRecording's.
bool parseKeyScript(const std::string& text, Recording& recording, std::string& error);

// The key script's name of a scan code: ESCAPE, 1, 2, 3, W, A, S, D, LSHIFT,
// RSHIFT, SPACE, or else the decimal code. Writes into buffer (4 bytes or
// more) when it has to spell the number.
const char* scriptKeyName(int code, char* buffer);

// A line of the file as messages show it: bytes outside printable ASCII as
// \xNN (a backslash as \\), and cut after 80 characters with "...".
std::string shownLine(const std::string& line);
// A name (a file's, a folder's, a version) as messages show it, whole:
// control bytes, and bytes that are not UTF-8, as \xNN (a backslash as \\).
std::string shownName(const std::string& name);

// Reads a key script or recording: only a regular file, of at most
// kMaxScriptBytes, in bounded reads; "-" reads standard input, under the
// same limit. On failure returns false with why ("not a regular file: a
// folder", "larger than 64 MiB", or the system's reason).
bool readScriptFile(const std::string& path, std::string& text, std::string& why);

}  // namespace varkelo
