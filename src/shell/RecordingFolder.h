#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varkelo {

// Where recordings go: $XDG_DATA_HOME/varkelo/replays, or
// ~/.local/share/varkelo/replays; on Windows %APPDATA%\Varkelo\replays (in
// UTF-8). Empty when none can be told.
std::string recordingFolder();

// A recording file in the folder, as its name tells.
struct StoredRecording {
    std::string name;
    std::string stamp;  // start time, YYYYMMDD-HHMMSS-mmm: sorts as the time does
    std::int64_t score = 0;
};

constexpr int kKeptNewest = 20;
constexpr int kKeptBest = 5;

// Reads "YYYYMMDD-HHMMSS-mmm-SCORE.rec"; false for any other name.
bool parseRecordingName(const std::string& name, StoredRecording& recording);
// The recordings the folder does not keep: all but the 20 newest and the 5
// best (a tie in score keeps the newer), and never justFinished, the
// recording of the run that has just ended. A name dated after justFinished
// comes from a clock that was wrong: it counts as older than every other.
std::vector<std::string> recordingsToDelete(std::vector<StoredRecording> recordings,
                                            const std::string& justFinished = std::string());
// Deletes, in folder, the recordings it does not keep: only regular files
// with the names the recorder gives, never one that a running game is still
// writing (it holds it locked).
void trimRecordingFolder(const std::string& folder,
                         const std::string& justFinished = std::string());

}  // namespace varkelo
