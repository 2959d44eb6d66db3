#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
// The header is the first line. A reader of plain key scripts takes all
// three for comments, so a recording stays a valid key script.
//
// Both the game's playback and the replay tool read them here, with one
// parser; what a recording must hold to be played is checked here too.

namespace varkelo {

constexpr int kRecordingFormat = 1;
constexpr int kChecksumInterval = 600;  // frames between checksum lines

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
};

// True when the text starts with a recording header (well formed or not).
bool isRecordingText(const std::string& text);

// Reads a recording or a plain key script, as the game plays one back. A
// recording's header, checksum and end lines must be well formed, and the
// file must run to its end line; on failure returns false with a one-line
// message "bad recording line N (why): line" naming the first bad line.
bool parseRecording(const std::string& text, Recording& recording, std::string& error);

// Reads the same text as the replay tool takes it: first every event line
// must be one ("bad key script line N: event"), and then, when the text has
// a recording header, the whole must be a recording, as for parseRecording.
bool parseKeyScript(const std::string& text, Recording& recording, std::string& error);

// The key script's name of a scan code: ESCAPE, 1, 2, 3, W, A, S, D, LSHIFT,
// RSHIFT, SPACE, or else the decimal code. Writes into buffer (4 bytes or
// more) when it has to spell the number.
const char* scriptKeyName(int code, char* buffer);

}  // namespace varkelo
