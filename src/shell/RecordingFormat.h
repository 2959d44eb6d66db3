#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/GameState.h"

// A recording of real play is a key script with three kinds of comment line
// that only a recording has:
//
//   # varkelo-recording 1 seed=SEED version=VERSION start=YYYY-MM-DDTHH:MM:SS.mmmZ
//   # checksum FRAME HEX16     (the state checksum at the end of that frame)
//   # end FRAME                (the last frame that ran; always the last line)
//
// The header is the first line. Older key-script readers take all three for
// comments, so a recording stays a valid key script.

namespace varkelo {

constexpr int kRecordingFormat = 1;
constexpr int kChecksumInterval = 600;  // frames between checksum lines

struct ScriptedKey {
    enum class Action { Down, Up, Tap };
    int frame = 0;
    Action action = Action::Down;
    int code = 0;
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
    std::vector<ScriptedKey> events;
    std::vector<RecordedChecksum> checksums;  // rising frames
    int endFrame = 0;
};

// True when the text starts with a recording header (well formed or not).
bool isRecordingText(const std::string& text);

// Reads a recording or a plain key script. A recording's header, checksum and
// end lines must be well formed, and the file must run to its end line; on
// failure returns false with a one-line message naming the line.
bool parseRecording(const std::string& text, Recording& recording, std::string& error);

// The key script's name of a scan code: ESCAPE, 1, 2, 3, W, A, S, D, LSHIFT,
// RSHIFT, SPACE, or else the decimal code. Writes into buffer (4 bytes or
// more) when it has to spell the number.
const char* scriptKeyName(int code, char* buffer);

// Compares a run's state with a recording's checksums as the frames pass.
class ChecksumCheck {
public:
    explicit ChecksumCheck(const std::vector<RecordedChecksum>& checksums) : checksums_(checksums)
    {
    }
    // Call at the end of every frame. False when the frame has a checksum
    // that the state does not match; message then names the frame.
    bool check(int frame, const GameState& g, std::string& message);

private:
    const std::vector<RecordedChecksum>& checksums_;
    std::size_t next_ = 0;
};

}  // namespace varkelo
