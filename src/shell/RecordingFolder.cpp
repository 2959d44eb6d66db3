/*
 * Decides which recordings a folder keeps, working from file names alone and opening none. A trim
 * lists the folder, parses each regular file's name into a stamp and a score, ranks the results by
 * both, and passes the rest to deletion. Names that do not parse never enter the list, so other
 * files in the folder are left alone.
 */
#include "shell/RecordingFolder.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "platform/Utf8Path.h"
#include "shell/RecordingSystem.h"

namespace varkelo {

namespace {

bool allDigits(const std::string& text, std::size_t from, std::size_t count)
{
    if (from + count > text.size()) {
        return false;
    }
    for (std::size_t i = from; i < from + count; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::string recordingFolder()
{
    return systemRecordingFolder();
}

bool parseRecordingName(const std::string& name, StoredRecording& recording)
{
    // YYYYMMDD-HHMMSS-mmm-SCORE.rec
    const std::string suffix = ".rec";
    // The shortest name is 25 characters: 20 up to the score, one digit, then ".rec". Testing the
    // size first keeps the fixed positions after it in range.
    if (name.size() < 20 + suffix.size() + 1 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        !allDigits(name, 0, 8) || name[8] != '-' || !allDigits(name, 9, 6) || name[15] != '-' ||
        !allDigits(name, 16, 3) || name[19] != '-') {
        return false;
    }
    const std::size_t scoreLength = name.size() - suffix.size() - 20;
    // Any 18-digit score fits in 64 bits, so strtoll below cannot overflow; it stops at the dot.
    if (scoreLength > 18 || !allDigits(name, 20, scoreLength)) {
        return false;
    }
    recording.name = name;
    recording.stamp = name.substr(0, 19);
    recording.score = std::strtoll(name.c_str() + 20, nullptr, 10);
    return true;
}

std::vector<std::string> recordingsToDelete(std::vector<StoredRecording> recordings,
                                            const std::string& justFinished)
{
    StoredRecording finished;
    const bool knowsNow = parseRecordingName(justFinished, finished);
    // Newest first; what is dated after the run just ended, last.
    const auto fromWrongClock = [&](const StoredRecording& r) {
        return knowsNow && r.stamp > finished.stamp;
    };
    // With a run just ended in 2024, a file stamped 2031 sorts behind one from 2020, so it cannot
    // take a newest place from a real run.
    std::sort(recordings.begin(), recordings.end(),
              [&](const StoredRecording& a, const StoredRecording& b) {
                  if (fromWrongClock(a) != fromWrongClock(b)) {
                      return fromWrongClock(b);
                  }
                  return a.stamp != b.stamp ? a.stamp > b.stamp : a.name > b.name;
              });
    std::vector<bool> kept(recordings.size(), false);
    for (std::size_t i = 0; i < recordings.size() && i < kKeptNewest; ++i) {
        kept[i] = true;
    }
    // Ranks indexes, not the recordings, so that kept still matches the list's order. The two
    // groups may overlap: of 30 recordings, 10 go if the five best are among the 20 newest, but 5
    // if none are.
    std::vector<std::size_t> byScore(recordings.size());
    for (std::size_t i = 0; i < byScore.size(); ++i) {
        byScore[i] = i;
    }
    // Stable: among equal scores the newer (earlier in the list) comes first.
    std::stable_sort(byScore.begin(), byScore.end(), [&](std::size_t a, std::size_t b) {
        return recordings[a].score > recordings[b].score;
    });
    for (std::size_t i = 0; i < byScore.size() && i < kKeptBest; ++i) {
        kept[byScore[i]] = true;
    }
    std::vector<std::string> doomed;
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        if (!kept[i] && recordings[i].name != justFinished) {
            doomed.push_back(recordings[i].name);
        }
    }
    std::sort(doomed.begin(), doomed.end());
    return doomed;
}

void trimRecordingFolder(const std::string& folder, const std::string& justFinished)
{
    std::error_code failure;
    std::vector<StoredRecording> recordings;
    // Errors go into failure instead of being thrown: a folder that cannot be opened gives an
    // empty list. A listing cut short only moves the files found up the ranks, so none is deleted
    // that a full one would keep.
    for (std::filesystem::directory_iterator entry(pathFromUtf8(folder), failure), end;
         !failure && entry != end; entry.increment(failure)) {
        StoredRecording recording;
        if (entry->is_regular_file(failure) &&
            parseRecordingName(utf8FromPath(entry->path().filename()), recording)) {
            recordings.push_back(recording);
        }
    }
    for (const std::string& name : recordingsToDelete(recordings, justFinished)) {
        // A link, a folder or a file still being written is left alone.
        // The path as the game's own UTF-8 text ('/' serves every system).
        deleteUnlessInUse((folder + '/' + name).c_str());
    }
}

}  // namespace varkelo
