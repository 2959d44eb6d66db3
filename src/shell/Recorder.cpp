#include "shell/Recorder.h"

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

Recorder::~Recorder()
{
    finish();
}

bool Recorder::start(const std::string& folder, unsigned int seed, const char* version,
                     std::int64_t startMillis, const std::string& dailyDate)
{
    finish();
    folder_ = folder;
    path_.clear();
    // The folder, '/', the 19-character stamp, '-', a score of up to 19
    // digits, ".rec" and the closing zero.
    nextPath_.assign(folder.size() + 48, '\0');
    if (folder.empty()) {
        errno = ENOENT;
        fail("there is no folder for recordings (neither XDG_DATA_HOME nor HOME is set)");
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
                  ".%03dZ\n%s%.10s%s",
                  kRecordingFormat, seed, version, utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec, static_cast<int>(millis % 1000),
                  dailyDate.empty() ? "" : "# daily=", dailyDate.c_str(),
                  dailyDate.empty() ? "" : "\n");
    game_ = nullptr;
    crashing_ = false;
    frame_ = 0;
    scene_ = SceneId::Title;
    best_ = 0;
    std::memset(keys_, 0, sizeof keys_);
    used_ = 0;
    written_ = 0;
    endLineAt_ = -1;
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
    if (g.frameCount > kMaxFrames) {
        stop();  // a frame past the limit goes in no recording
        return;
    }
    game_ = &g;
    frame_ = g.frameCount;
    appendKeyChanges(g.keys.current, frame_);
    if (frame_ % kChecksumInterval == 0) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "# checksum %d %016llx\n", frame_,
                                         static_cast<unsigned long long>(stateChecksum(g)));
        append(line, static_cast<std::size_t>(length));
        // Out every ten seconds too: a run that is killed outright loses
        // little, and the file shows how far the run has come.
        flush();
    }
    if (g.scene != SceneId::Title) {
        // Unsaturated: past the shown score's limit a better run still gets a
        // higher name, so the folder's trimming keeps the best runs.
        const std::int64_t score = fullScore(g.stats);
        if (score > best_) {
            best_ = score;
            nameFile(best_);
        }
    }
    if (g.scene != scene_) {
        scene_ = g.scene;
        flush();
        rename();
    }
    if (frame_ == kMaxFrames) {
        stop();
    }
}

void Recorder::stop()
{
    std::fprintf(stderr,
                 "varkelo: the run has lasted 24 hours (%d frames): its recording ends here, and "
                 "the game goes on without one\n",
                 kMaxFrames);
    finish();
}

void Recorder::finish()
{
    if (fd_ < 0) {
        return;
    }
    if (frame_ == 0) {
        // Not one frame ran (start-up failed): there is nothing to play back.
        stopFlushOnCrash(this);
        closeFile(fd_);
        fd_ = -1;
        deleteFile(path_.data());
        return;
    }
    append("# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    // Renamed while still open, and so locked: no other game's trim can
    // take it between the two.
    rename();
    if (fd_ < 0) {
        return;
    }
    stopFlushOnCrash(this);
    if (!closeFile(fd_)) {
        fd_ = -1;
        fail("cannot write the file");
        return;
    }
    fd_ = -1;
    const char* slash = std::strrchr(path_.data(), '/');
    trimRecordingFolder(folder_, slash != nullptr ? slash + 1 : path_.data());
}

void Recorder::writeOut()
{
    if (fd_ < 0 || frame_ == 0 || (endLineAt_ >= 0 && used_ == 0)) {
        rename();
        return;
    }
    flush();
    const std::int64_t endLine = written_;
    append("# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    if (fd_ < 0) {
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
    // The crashing frame had read its keys: they go in, so that a replay
    // of the recording reaches the same frame with the same keys.
    if (game_ != nullptr && game_->frameCount > frame_) {
        frame_ = game_->frameCount;
        appendKeyChanges(game_->keys.current, frame_);
    }
    append("# the game ended on signal ");
    appendNumber(static_cast<std::uint64_t>(signal));
    append("\n# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    rename();
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
    }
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
    if (fd_ >= 0 && used_ > 0) {
        // The run went on after writeOut: its end line goes.
        if (endLineAt_ >= 0) {
            if (cutFile(fd_, endLineAt_)) {
                written_ = endLineAt_;
                endLineAt_ = -1;
            } else {
                fail("cannot write the file");
            }
        }
        if (fd_ >= 0 && writeAll(fd_, buffer_, used_)) {
            written_ += static_cast<std::int64_t>(used_);
        } else if (fd_ >= 0) {
            fail("cannot write the file");
        }
    }
    used_ = 0;
    // Written out, but to a file no longer on disk: the recording is lost.
    if (fd_ >= 0 && fileIsGone(fd_)) {
        failGone();
    }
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
    }
}

void Recorder::fail(const char* what)
{
    const int error = errno;
    stopFlushOnCrash(this);
    if (fd_ >= 0) {
        closeFile(fd_);
        fd_ = -1;
        deleteFile(path_.data());  // a recording that stops short would only be refused
    }
    used_ = 0;
    if (!crashing_) {  // no stdio inside a signal handler
        std::fprintf(stderr,
                     "varkelo: this run is not recorded: %s %s: %s; the game goes on without "
                     "a recording\n",
                     what, path()[0] != '\0' ? path() : folder_.c_str(), std::strerror(error));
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
                     path());
    }
}

void Recorder::nameFile(std::int64_t best)
{
    std::snprintf(nextPath_.data(), nextPath_.size(), "%s/%s-%lld.rec", folder_.c_str(), stamp_,
                  static_cast<long long>(best));
}

}  // namespace varkelo
