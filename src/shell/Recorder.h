#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/GameState.h"
// Where recordings go (the folder start is given) and which of them it keeps.
#include "shell/RecordingFolder.h"

namespace varkelo {

// Writes the recording of one run: the header, every change of the keys the
// game read, by frame, a checksum line every 600 frames, and the end line.
// Lines gather in a fixed buffer that is written out, always at the end of a
// frame, when it runs short of room for another frame's lines, with every
// checksum line, at every scene change and at the end; nothing is allocated
// per frame. The file is named by the start time and the best score reached,
// and is renamed as the best score rises.
//
// A write that fails (a full disk, the file-size limit) is said once, and
// the game plays on without recording the rest: the file keeps the frames
// written whole before it, and gets its end line as soon as there is room
// again, or at the end of the run (failing that it stays a cut-off
// recording, which plays). A file or folder deleted while the run is
// recorded is said once too. The file is locked while it is written, so that
// no other running game's trim deletes it. A recording ends, saying so once,
// at 24 hours of frames (kMaxFrames) and before it would pass the readers'
// limit (kMaxScriptBytes). A crash (a fatal signal), even in the middle of a
// write, still writes out what was gathered, with the crashing frame's keys
// and an end line (see CrashFlush.h); finishing trims the folder
// (RecordingFolder.h), keeping this recording. The system calls it makes are
// those of RecordingSystem.h. Paths of any length are held.
class Recorder {
public:
    Recorder() = default;
    ~Recorder();
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a recording in folder (made when missing). startMillis is the
    // start time in milliseconds since 1970 (UTC). False, after saying why,
    // when the file cannot be made.
    bool start(const std::string& folder, unsigned int seed, const char* version,
               std::int64_t startMillis);
    bool active() const { return fd_ >= 0; }
    // From now on, a run that never leaves the title keeps no recording:
    // finishing deletes its file (a web page opened and left again has
    // nothing to watch). Until then every run is kept.
    void keepOnlyGames() { onlyGames_ = true; }
    // Whether a frame recorded so far was past the title.
    bool reachedGame() const { return reachedGame_; }

    // After every pass of the frame loop; a pass that did not run is skipped.
    void afterFrame(const GameState& g);
    // Writes the end line, closes the file under its final name and trims
    // the folder to the recordings it keeps.
    void finish();
    // Writes out every line gathered so far and an end line at the last frame
    // recorded, under the file's name for the best score so far, as if the
    // run ended here; the file stays open, and the run's next line takes the
    // end line's place. For a game that may be stopped with no chance to
    // finish (a web page being closed): the file then holds the whole run.
    void writeOut();

    // The file's current name (empty before start).
    const char* path() const { return path_.empty() ? "" : path_.data(); }

    // Used by the crash handler only: no allocation, no stdio.
    void writeOnCrash(int signal);

private:
    void append(const char* text, std::size_t length);
    void append(const char* text);
    void appendNumber(std::uint64_t value);
    void appendKeyChanges(const std::uint8_t keys[kKeyCount], int frame);
    void flush();
    void rename();
    void fail(const char* what);
    void failWrite();
    bool writeEndLine();
    void closeFinished();
    void failGone();
    void stop(const std::string& why);
    void nameFile(std::int64_t best);
    void discard();

    int fd_ = -1;
    std::string folder_;
    // Made at start to hold any name in the folder, so that a crash can
    // rename the file with no allocation.
    std::vector<char> path_;      // the name the file has on disk now
    std::vector<char> nextPath_;  // its name for the best score so far
    char stamp_[64] = {};         // start time, as in the name
    const GameState* game_ = nullptr;
    int frame_ = 0;  // last frame recorded
    SceneId scene_ = SceneId::Title;
    std::int64_t best_ = 0;
    std::uint8_t keys_[kKeyCount] = {};  // key state as recorded so far
    std::size_t used_ = 0;
    std::int64_t written_ = 0;     // bytes in the file
    std::int64_t endLineAt_ = -1;  // where writeOut's end line starts, -1 for none
    // written_ while a write is under way, -1 otherwise: a crash in the
    // middle of it cuts the file back there and writes the buffer again.
    volatile std::int64_t writingFrom_ = -1;
    int writtenFrame_ = 0;          // the last frame whose lines are all in the file
    std::int64_t writtenBest_ = 0;  // the best score up to that frame
    // A write failed: the file ends at writtenFrame_, waiting for its end line.
    bool ending_ = false;
    bool renameSaid_ = false;
    bool crashing_ = false;
    bool onlyGames_ = false;
    bool reachedGame_ = false;
    char buffer_[64 * 1024] = {};
};

}  // namespace varkelo
