#include "shell/Recorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "core/StateChecksum.h"
#include "shell/KeyScript.h"

namespace varkelo {

namespace {

// The signals that end the program with a fault.
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

Recorder* crashRecorder = nullptr;
struct sigaction previousActions[std::size(kFatalSignals)];

extern "C" void onFatalSignal(int signal)
{
    Recorder* recorder = crashRecorder;
    crashRecorder = nullptr;
    if (recorder != nullptr) {
        recorder->writeOnCrash(signal);
    }
    // The handler was reset on entry: the signal, raised again, ends the
    // program as it would have without us once this handler returns.
    std::raise(signal);
}

// A program that ends through exit() (a picture or sound that cannot be
// loaded) still closes its recording.
extern "C" void finishOnExit()
{
    if (crashRecorder != nullptr) {
        crashRecorder->finish();
    }
}

void catchFatalSignals(Recorder* recorder)
{
    static const bool finishesOnExit = std::atexit(finishOnExit) == 0;
    (void)finishesOnExit;
    crashRecorder = recorder;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        struct sigaction action = {};
        action.sa_handler = onFatalSignal;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(kFatalSignals[i], &action, &previousActions[i]);
    }
}

void releaseFatalSignals(Recorder* recorder)
{
    if (crashRecorder != recorder) {
        return;
    }
    crashRecorder = nullptr;
    for (std::size_t i = 0; i < std::size(kFatalSignals); ++i) {
        sigaction(kFatalSignals[i], &previousActions[i], nullptr);
    }
}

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

Recorder::~Recorder()
{
    finish();
}

bool Recorder::start(const std::string& folder, unsigned int seed, const char* version,
                     std::int64_t startMillis)
{
    finish();
    std::snprintf(folder_, sizeof folder_, "%s", folder.c_str());
    if (folder.empty()) {
        errno = ENOENT;
        fail("there is no folder for recordings (neither XDG_DATA_HOME nor HOME is set)");
        return false;
    }
    std::error_code failure;
    std::filesystem::create_directories(folder, failure);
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
        const std::time_t seconds = static_cast<std::time_t>(millis / 1000);
        gmtime_r(&seconds, &utc);
        std::snprintf(stamp_, sizeof stamp_, "%04d%02d%02d-%02d%02d%02d-%03d", utc.tm_year + 1900,
                      utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                      static_cast<int>(millis % 1000));
        nameFile(0);
        std::memcpy(path_, nextPath_, sizeof path_);
        fd_ = ::open(path_, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd_ < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd_ < 0) {
        fail("cannot make the file");
        return false;
    }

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
    best_ = 0;
    std::memset(keys_, 0, sizeof keys_);
    used_ = 0;
    append(header);
    flush();
    if (active()) {
        catchFatalSignals(this);
    }
    return active();
}

void Recorder::afterFrame(const GameState& g)
{
    if (fd_ < 0 || g.frameCount == frame_) {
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
}

void Recorder::finish()
{
    if (fd_ < 0) {
        return;
    }
    if (frame_ == 0) {
        // Not one frame ran (start-up failed): there is nothing to play back.
        releaseFatalSignals(this);
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_);
        return;
    }
    append("# end ");
    appendNumber(static_cast<std::uint64_t>(frame_));
    append("\n");
    flush();
    if (fd_ < 0) {
        return;
    }
    releaseFatalSignals(this);
    if (::close(fd_) != 0) {
        fd_ = -1;
        fail("cannot write the file");
        return;
    }
    fd_ = -1;
    rename();
    trimRecordingFolder(folder_);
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
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        rename();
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
    std::size_t written = 0;
    while (fd_ >= 0 && written < used_) {
        const ssize_t n = ::write(fd_, buffer_ + written, used_ - written);
        if (n > 0) {
            written += static_cast<std::size_t>(n);
        } else if (n == 0 || errno != EINTR) {
            fail("cannot write the file");
        }
    }
    used_ = 0;
}

void Recorder::rename()
{
    if (std::strcmp(path_, nextPath_) != 0 && ::rename(path_, nextPath_) == 0) {
        std::memcpy(path_, nextPath_, sizeof path_);
    }
}

void Recorder::fail(const char* what)
{
    const int error = errno;
    releaseFatalSignals(this);
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_);  // a recording that stops short would only be refused
    }
    used_ = 0;
    if (!crashing_) {  // no stdio inside a signal handler
        std::fprintf(stderr,
                     "varkelo: this run is not recorded: %s %s: %s; the game goes on without "
                     "a recording\n",
                     what, path_[0] != '\0' ? path_ : folder_, std::strerror(error));
    }
}

void Recorder::nameFile(std::int64_t best)
{
    std::snprintf(nextPath_, sizeof nextPath_, "%s/%s-%lld.rec", folder_, stamp_,
                  static_cast<long long>(best));
}

std::string recordingFolder()
{
    // Only an absolute XDG_DATA_HOME counts; a relative one is ignored.
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        return std::string(data) + "/varkelo/replays";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/share/varkelo/replays";
    }
    return std::string();
}

bool parseRecordingName(const std::string& name, StoredRecording& recording)
{
    // YYYYMMDD-HHMMSS-mmm-SCORE.rec
    const std::string suffix = ".rec";
    if (name.size() < 20 + suffix.size() + 1 ||
        name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0 ||
        !allDigits(name, 0, 8) || name[8] != '-' || !allDigits(name, 9, 6) || name[15] != '-' ||
        !allDigits(name, 16, 3) || name[19] != '-') {
        return false;
    }
    const std::size_t scoreLength = name.size() - suffix.size() - 20;
    if (scoreLength > 18 || !allDigits(name, 20, scoreLength)) {
        return false;
    }
    recording.name = name;
    recording.stamp = name.substr(0, 19);
    recording.score = std::strtoll(name.c_str() + 20, nullptr, 10);
    return true;
}

std::vector<std::string> recordingsToDelete(std::vector<StoredRecording> recordings)
{
    std::sort(recordings.begin(), recordings.end(),
              [](const StoredRecording& a, const StoredRecording& b) {
                  return a.stamp != b.stamp ? a.stamp > b.stamp : a.name > b.name;
              });
    std::vector<bool> kept(recordings.size(), false);
    for (std::size_t i = 0; i < recordings.size() && i < kKeptNewest; ++i) {
        kept[i] = true;
    }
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
        if (!kept[i]) {
            doomed.push_back(recordings[i].name);
        }
    }
    std::sort(doomed.begin(), doomed.end());
    return doomed;
}

void trimRecordingFolder(const std::string& folder)
{
    std::error_code failure;
    std::vector<StoredRecording> recordings;
    for (std::filesystem::directory_iterator entry(folder, failure), end; !failure && entry != end;
         entry.increment(failure)) {
        StoredRecording recording;
        if (entry->is_regular_file(failure) &&
            parseRecordingName(entry->path().filename().string(), recording)) {
            recordings.push_back(recording);
        }
    }
    for (const std::string& name : recordingsToDelete(recordings)) {
        std::filesystem::remove(std::filesystem::path(folder) / name, failure);
    }
}

}  // namespace varkelo
