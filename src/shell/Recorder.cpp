#include "shell/Recorder.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/StateChecksum.h"
#include "platform/Utf8Path.h"
#include "shell/CrashFlush.h"
#include "shell/KeyScript.h"
#include "shell/RecordingSystem.h"

namespace varkelo {

namespace {

// The most one frame adds: a line for every key of the keyboard, its
// checksum line, and a crash's two last lines.
constexpr std::int64_t kFrameRoom = 8 * 1024;
static_assert(kKeyCount * sizeof "5184000 down LSHIFT\n" + 2 * 64 < kFrameRoom);

const std::string kDayLong =
    "the run has lasted 24 hours (" + std::to_string(kMaxFrames) + " frames)";

}  // namespace

Recorder::~Recorder()
{
    finish();
}

bool Recorder::start(const std::string& folder, unsigned int seed, const char* version,
                     std::int64_t startMillis)
{
    finish();
    folder_ = folder;
    path_.clear();
    // The folder, '/', the 19-character stamp, '-', a score of up to 19
    // digits, ".rec" and the closing zero.
    nextPath_.assign(folder.size() + 48, '\0');
    if (folder.empty()) {
        std::fputs(
            "varkelo: this run is not recorded: there is no folder for recordings "
            "(neither XDG_DATA_HOME nor HOME is set); the game goes on without a "
            "recording\n",
            stderr);
        return false;
    }
    std::error_code failure;
    std::filesystem::create_directories(pathFromUtf8(folder), failure);
    if (failure) {
        errno = failure.value();
        fail("cannot make the folder");
        return false;
    }

    // Two runs that start in the same millisecond: the later takes the next
    // free one.
    std::tm utc = {};
    std::int64_t millis = startMillis;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        millis = startMillis + attempt;
        utc = utcTime(millis / 1000);
        std::snprintf(stamp_, sizeof stamp_, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(millis % 1000));
        nameFile(0);
        path_ = nextPath_;
        fd_ = createNewFile(path_.data());
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        fail("cannot make the file");
        return false;
    }
    // Held until the file is closed. Without it (a filesystem with no
    // locks) the run is still recorded.
    lockFile(fd_);

    char header[256];
    std::snprintf(header, sizeof header,
                  "# varkelo-recording %d seed=%u version=%s start=%04d-%02d-%02dT%02d:%02d:%02d"
                  ".%03dZ\n",
                  kRecordingFormat, seed, version, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000));
    game_ = nullptr;
    crashing_ = false;
    frame_ = 0;
    scene_ = SceneId::Title;
    reachedGame_ = false;
    best_ = 0;
    std::memset(keys_, 0, sizeof keys_);
    used_ = 0;
    written_ = 0;
    endLineAt_ = -1;
    writingFrom_ = -1;
    writtenFrame_ = 0;
    writtenBest_ = 0;
    ending_ = false;
    renameSaid_ = false;
    // Past the file-size limit a write then fails, as on a full disk,
    // instead of ending the game.
    keepRunningPastFileSizeLimit();
    append(header);
    flush();
    if (active()) {
        flushOnCrash(this);
    }
    return active();
}

void Recorder::afterFrame(const GameState& g)
{
    if (fd_ < 0 || g.frameCount == frame_) {
        return;
    }
    if (ending_) {
        // Once a second, the end line is tried again: there may be room now.
        if (g.frameCount % 60 == 0) {
            writeEndLine();
        }
        return;
    }
    if (g.frameCount > kMaxFrames) {
        stop(kDayLong);  // a frame past the limit goes in no recording
        return;
    }
    // Room for this frame's lines and a crashing frame's after them: the file
    // stays a size both readers take.
    if (written_ + static_cast<std::int64_t>(used_) + 2 * kFrameRoom > kMaxScriptBytes) {
        stop("the recording has reached " + std::to_string(kMaxScriptBytes / (1024 * 1024)) +
             " MiB at frame " + std::to_string(frame_) + ", the most a recording may hold");
        return;
    }
    game_ = &g;
    frame_ = g.frameCount;
    appendKeyChanges(g.keys.current, frame_);
    const bool checksumDue = frame_ % kChecksumInterval == 0;
    if (checksumDue) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "# checksum %d %016llx\n", frame_,
                                         static_cast<unsigned long long>(stateChecksum(g)));
        append(line, static_cast<std::size_t>(length));
    }
    if (g.scene != SceneId::Title) {
        reachedGame_ = true;
        // Unsaturated: past the shown score's limit a better run still gets a
        // higher name, so the folder's trimming keeps the best runs.
        const std::int64_t score = fullScore(g.stats);
        if (score > best_) {
            best_ = score;
            nameFile(best_);
        }
    }
    const bool sceneChanged = g.scene != scene_;
    scene_ = g.scene;
    // Out every ten seconds too (a run that is killed outright loses little,
    // and the file shows how far the run has come), and before the buffer
    // could not take a whole frame more: the file always ends with a frame.
    if (checksumDue || sceneChanged || used_ + kFrameRoom > sizeof buffer_) {
        flush();
    }
    if (sceneChanged) {
        rename();
    }
    if (frame_ == kMaxFrames && fd_ >= 0) {
        stop(kDayLong);
    }
}

void Recorder::stop(const std::string& why)
{
    std::fprintf(stderr, "varkelo: %s: its recording ends here, and the game goes on without one\n",
                 why.c_str());
    finish();
}

void Recorder::finish()
{
    if (fd_ < 0) {
        return;
    }
    if (ending_) {
        if (!writeEndLine()) {
            closeFinished();  // cut off where the write failed: it still plays
        }
        return;
    }
    // Not one frame ran (start-up failed), or only the title's when only
    // games are kept: there is nothing to play back.
    if (frame_ == 0 || (onlyGames_ && !reachedGame_)) {
        discard();
        return;
    }
    append("# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    if (fd_ >= 0 && !ending_) {
        closeFinished();
    }
}

void Recorder::closeFinished()
{
    // Renamed while still open, and so locked: no other game's trim can take
    // it between the two.
    rename();
    if (fd_ < 0) {
        return;
    }
    stopFlushOnCrash(this);
    const bool closed = closeFile(fd_);
    const int error = errno;
    fd_ = -1;
    ending_ = false;
    if (crashing_) {
        return;  // no stdio and no trim inside a signal handler
    }
    if (!closed) {
        std::fprintf(stderr, "varkelo: the recording %s may be cut off: closing it failed: %s\n",
                     shownName(path()).c_str(), std::strerror(error));
        return;
    }
    const char* slash = std::strrchr(path_.data(), '/');
    trimRecordingFolder(folder_, slash != nullptr ? slash + 1 : path_.data());
}

void Recorder::discard()
{
    stopFlushOnCrash(this);
    closeFile(fd_);
    fd_ = -1;
    deleteFile(path_.data());
}

void Recorder::writeOut()
{
    if (fd_ < 0 || ending_ || frame_ == 0 || (endLineAt_ >= 0 && used_ == 0)) {
        rename();
        return;
    }
    flush();
    const std::int64_t endLine = written_;
    append("# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    if (fd_ < 0 || ending_) {
        return;
    }
    endLineAt_ = endLine;
    rename();
}

void Recorder::writeOnCrash(int signal)
{
    if (fd_ < 0) {
        return;
    }
    crashing_ = true;
    if (ending_) {
        finish();
        return;
    }
    // Crashed in the middle of a write: what part of the buffer went in is
    // not known, so the file goes back to where the write began and the
    // whole buffer goes in again.
    if (writingFrom_ >= 0 && used_ > 0 && cutFile(fd_, writingFrom_)) {
        written_ = writingFrom_;
    }
    writingFrom_ = -1;
    // The crashing frame had read its keys: they go in, so that a replay
    // of the recording reaches the same frame with the same keys.
    if (game_ != nullptr && game_->frameCount > frame_) {
        frame_ = game_->frameCount;
        appendKeyChanges(game_->keys.current, frame_);
    }
    append("# the game ended on signal ");
    appendNumber(static_cast<std::uint64_t>(signal));
    append("\n");
    finish();
}

void Recorder::append(const char* text, std::size_t length)
{
    if (used_ + length > sizeof buffer_) {
        flush();
    }
    if (fd_ < 0 || length > sizeof buffer_) {
        return;
    }
    std::memcpy(buffer_ + used_, text, length);
    used_ += length;
}

void Recorder::append(const char* text)
{
    append(text, std::strlen(text));
}

void Recorder::appendNumber(std::uint64_t value)
{
    char digits[24];
    int count = 0;
    do {
        digits[sizeof digits - 1 - count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    append(digits + sizeof digits - count, static_cast<std::size_t>(count));
}

void Recorder::appendKeyChanges(const std::uint8_t keys[kKeyCount], int frame)
{
    if (std::memcmp(keys, keys_, kKeyCount) == 0) {
        return;  // the usual frame: no key changed
    }
    for (int code = 0; code < kKeyCount; ++code) {
        const std::uint8_t down = keys[code] != 0 ? 1 : 0;
        if (down == keys_[code]) {
            continue;
        }
        keys_[code] = down;
        char number[4];
        appendNumber(static_cast<std::uint64_t>(frame));
        append(down != 0 ? " down " : " up ");
        append(scriptKeyName(code, number));
        append("\n");
    }
}

void Recorder::flush()
{
    if (fd_ >= 0 && used_ > 0 && !ending_) {
        // The run went on after writeOut: its end line goes.
        if (endLineAt_ >= 0) {
            if (cutFile(fd_, endLineAt_)) {
                written_ = endLineAt_;
                endLineAt_ = -1;
            } else {
                failWrite();
            }
        }
        if (fd_ >= 0 && !ending_) {
            writingFrom_ = written_;
            std::atomic_signal_fence(std::memory_order_seq_cst);
            const bool wrote = writeAll(fd_, buffer_, used_);
            if (wrote) {
                written_ += static_cast<std::int64_t>(used_);
                writtenFrame_ = frame_;
                writtenBest_ = best_;
                used_ = 0;
            }
            std::atomic_signal_fence(std::memory_order_seq_cst);
            writingFrom_ = -1;
            if (!wrote) {
                failWrite();
            }
        }
    }
    used_ = 0;
    // Written out, but to a file no longer on disk: the recording is lost.
    if (fd_ >= 0 && fileIsGone(fd_)) {
        failGone();
    }
}

void Recorder::failWrite()
{
    const int error = errno;
    used_ = 0;
    if (endLineAt_ >= 0) {
        // writeOut's end line is still in place: the file is whole to there.
        endLineAt_ = -1;
        best_ = writtenBest_;
        nameFile(best_);
        closeFinished();
    } else if (writtenFrame_ == 0) {
        // Not one frame is in the file: there is nothing to keep.
        stopFlushOnCrash(this);
        closeFile(fd_);
        fd_ = -1;
        deleteFile(path_.data());
    } else {
        // The part of the buffer that went in goes: the file ends with the
        // last frame written whole, and waits for its end line.
        ending_ = true;
        frame_ = writtenFrame_;
        best_ = writtenBest_;
        nameFile(best_);
        if (!cutFile(fd_, written_)) {
            closeFinished();  // a half line at its end is left out when it is read
        }
    }
    if (crashing_) {
        return;  // no stdio inside a signal handler
    }
    if (fd_ >= 0 || writtenFrame_ > 0) {
        std::fprintf(stderr,
                     "varkelo: the recording stops at frame %d: cannot write the file %s: %s; "
                     "the file keeps the run up to there, and the game goes on without "
                     "recording the rest\n",
                     writtenFrame_, shownName(path()).c_str(), std::strerror(error));
    } else {
        std::fprintf(stderr,
                     "varkelo: this run is not recorded: cannot write the file %s: %s; the game "
                     "goes on without a recording\n",
                     shownName(path()).c_str(), std::strerror(error));
    }
    if (fd_ >= 0) {
        writeEndLine();  // cutting may have made the room
    }
}

bool Recorder::writeEndLine()
{
    // As appendNumber does, with no buffer: the gathered lines are gone.
    char line[32] = "# end ";
    std::size_t length = 6;
    char digits[16];
    int count = 0;
    for (auto value = static_cast<unsigned int>(frame_); count == 0 || value != 0; value /= 10) {
        digits[count++] = static_cast<char>('0' + value % 10);
    }
    while (count > 0) {
        line[length++] = digits[--count];
    }
    line[length++] = '\n';
    if (!writeAll(fd_, line, length)) {
        cutFile(fd_, written_);  // a part of the line that went in goes
        return false;
    }
    written_ += static_cast<std::int64_t>(length);
    closeFinished();
    return true;
}

void Recorder::rename()
{
    if (fd_ < 0 || std::strcmp(path_.data(), nextPath_.data()) == 0) {
        return;
    }
    if (renameFile(path_.data(), nextPath_.data())) {
        // Both were made the same size at start: no allocation here.
        std::memcpy(path_.data(), nextPath_.data(), path_.size());
    } else if (fileIsGone(fd_)) {
        failGone();
    } else if (!renameSaid_ && !crashing_) {
        renameSaid_ = true;
        const int error = errno;
        std::fprintf(stderr, "varkelo: the recording keeps the name %s: it cannot be renamed: %s\n",
                     shownName(path()).c_str(), std::strerror(error));
    }
}

void Recorder::fail(const char* what)
{
    const int error = errno;
    stopFlushOnCrash(this);
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
        deleteFile(path_.data());
    }
    used_ = 0;
    if (!crashing_) {  // no stdio inside a signal handler
        std::fprintf(stderr,
                     "varkelo: this run is not recorded: %s %s: %s; the game goes on without "
                     "a recording\n",
                     what, shownName(path()[0] != '\0' ? path() : folder_).c_str(),
                     std::strerror(error));
    }
}

void Recorder::failGone()
{
    stopFlushOnCrash(this);
    closeFile(fd_);
    fd_ = -1;
    used_ = 0;
    if (!crashing_) {
        std::fprintf(stderr,
                     "varkelo: this run is not recorded: its file %s was deleted, or the folder "
                     "that held it; the game goes on without a recording\n",
                     shownName(path()).c_str());
    }
}

void Recorder::nameFile(std::int64_t best)
{
    std::snprintf(nextPath_.data(), nextPath_.size(), "%s/%s-%lld.rec", folder_.c_str(), stamp_,
                  static_cast<long long>(best));
}

}  // namespace varkelo
